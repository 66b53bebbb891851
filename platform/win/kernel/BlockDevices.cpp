#include "platform/win/kernel/BlockDevices.h"

#include <dirent.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/os/File.h"
#include "platform/win/kernel/SystemRoot.h"

namespace quorvel::kernel {

namespace {

// dm and md devices stack on each other; deeper chains than this are taken as broken.
constexpr int kMaxStackDepth = 8;

// The partition type GUID of an EFI system partition, and its MBR type.
constexpr std::string_view kEfiSystemGuid = "c12a7328-f81f-11d2-ba4b-00a0c93ec93b";
constexpr std::string_view kEfiSystemMbrType = "0xef";

std::string BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DirName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos || slash == 0 ? std::string_view("/")
                                                                     : path.substr(0, slash));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The first line of a small sysfs attribute; "" when missing.
std::string ReadAttribute(const std::string& path) {
    std::string text;
    if (!os::ReadWholeFile(path, text)) return {};
    text.resize(std::min(text.find('\n'), text.size()));
    return text;
}

std::vector<std::string> ListDirectory(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Sysfs has no word on partition types; udev's database, readable by every user, has the one
// blkid read from the partition table.
PartitionRole RoleOf(const std::string& devicePath) {
    const std::string number = ReadAttribute(devicePath + "/dev");
    if (number.empty()) return PartitionRole::Unknown;
    std::string record;
    if (!os::ReadWholeFile(UnderRoot("/run/udev/data/b" + number), record)) return PartitionRole::Unknown;
    constexpr std::string_view kKey = "E:ID_PART_ENTRY_TYPE=";
    std::string_view rest = record;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (!StartsWith(line, kKey)) continue;
        std::string type(line.substr(kKey.size()));
        std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) {
            return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        });
        return type == kEfiSystemGuid || type == kEfiSystemMbrType ? PartitionRole::EfiSystem
                                                                   : PartitionRole::Other;
    }
    return PartitionRole::Other;
}

}  // namespace

// A stacked device takes the worst kind among the devices below it.
DeviceKind BlockDevices::KindOfStack(const std::string& diskPath, int depth) {
    const std::vector<std::string> slaves = ListDirectory(diskPath + "/slaves");
    if (slaves.empty() || depth >= kMaxStackDepth) return DeviceKind::Unknown;
    DeviceKind worst = DeviceKind::Fixed;
    for (const std::string& slave : slaves) {
        const std::string slavePath = CanonicalPath(diskPath + "/slaves/" + slave);
        const DeviceKind kind = slavePath.empty() ? DeviceKind::Unknown : KindOf(slavePath, depth + 1);
        worst = std::max(worst, kind);
    }
    return worst;
}

// devicePath: the device's canonical sysfs directory (a whole disk or one of its partitions).
DeviceKind BlockDevices::KindOf(const std::string& devicePath, int depth) {
    const auto [known, fresh] = kinds_.emplace(devicePath, DeviceKind::Unknown);
    if (!fresh) return known->second;
    const bool partition = PathExists(devicePath + "/partition");
    const std::string diskPath = partition ? DirName(devicePath) : devicePath;
    const std::string disk = BaseName(diskPath);
    DeviceKind kind = DeviceKind::Fixed;
    if (StartsWith(disk, "loop")) {
        kind = DeviceKind::Loop;
    } else if (StartsWith(disk, "zram") || StartsWith(disk, "ram")) {
        kind = DeviceKind::Ram;
    } else if (StartsWith(disk, "nbd") || StartsWith(disk, "rbd")) {
        kind = DeviceKind::Remote;
    } else if (StartsWith(disk, "dm-") || StartsWith(disk, "md")) {
        kind = KindOfStack(diskPath, depth);
    } else {
        // SCSI peripheral type 5 is a CD/DVD drive, whatever the kernel called it; an SD card
        // reader's card says "SD" there and is removable as Windows shows it, whatever the
        // reader's own removable flag says.
        const std::string type = ReadAttribute(diskPath + "/device/type");
        if (StartsWith(disk, "sr") || type == "5") {
            kind = DeviceKind::Optical;
        } else if (type == "SD" || ReadAttribute(diskPath + "/removable") == "1") {
            kind = DeviceKind::Removable;
        }
    }
    known->second = kind;
    return kind;
}

BlockDevice BlockDevices::BySysfsPath(const std::string& linkPath) {
    const std::string devicePath = CanonicalPath(linkPath);
    if (devicePath.empty()) return {};
    return BlockDevice{KindOf(devicePath, 0), BaseName(devicePath), RoleOf(devicePath)};
}

BlockDevice BlockDevices::ByNumber(unsigned major, unsigned minor) {
    return BySysfsPath(UnderRoot("/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor)));
}

BlockDevice BlockDevices::ByMountSource(const std::string& source) {
    if (!StartsWith(source, "/dev/") || source.find("/..") != std::string::npos) return {};
    // /dev/mapper/NAME and /dev/disk/by-*/ names are links to the kernel's own name.
    const std::string node = CanonicalPath(UnderRoot(source));
    const std::string name = BaseName(node.empty() ? source : node);
    if (name.empty() || name == "." || name == "..") return {};
    return BySysfsPath(UnderRoot("/sys/class/block/" + name));
}

}  // namespace quorvel::kernel

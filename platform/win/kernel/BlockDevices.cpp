#include "platform/win/kernel/BlockDevices.h"

#include <dirent.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/win/kernel/SystemRoot.h"

namespace quorvel::kernel {

namespace {

// dm and md devices stack on each other; deeper chains than this are taken as broken.
constexpr int kMaxStackDepth = 8;

std::string BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DirName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos || slash == 0 ? std::string_view("/") : path.substr(0, slash));
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The first line of a small sysfs attribute; "" when missing.
std::string ReadAttribute(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) return {};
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

DeviceKind KindOfSysfsDevice(const std::string& devicePath, int depth);

// A stacked device takes the worst kind among the devices below it.
DeviceKind KindOfStack(const std::string& diskPath, int depth) {
    const std::vector<std::string> slaves = ListDirectory(diskPath + "/slaves");
    if (slaves.empty() || depth >= kMaxStackDepth) return DeviceKind::Unknown;
    DeviceKind worst = DeviceKind::Fixed;
    for (const std::string& slave : slaves) {
        const std::string slavePath = CanonicalPath(diskPath + "/slaves/" + slave);
        const DeviceKind kind = slavePath.empty() ? DeviceKind::Unknown : KindOfSysfsDevice(slavePath, depth + 1);
        worst = std::max(worst, kind);
    }
    return worst;
}

// devicePath: the device's canonical sysfs directory (a whole disk or one of its partitions).
DeviceKind KindOfSysfsDevice(const std::string& devicePath, int depth) {
    const bool partition = PathExists(devicePath + "/partition");
    const std::string diskPath = partition ? DirName(devicePath) : devicePath;
    const std::string disk = BaseName(diskPath);
    if (StartsWith(disk, "loop")) return DeviceKind::Loop;
    if (StartsWith(disk, "zram") || StartsWith(disk, "ram")) return DeviceKind::Ram;
    if (StartsWith(disk, "nbd") || StartsWith(disk, "rbd")) return DeviceKind::Remote;
    // SCSI peripheral type 5 is a CD/DVD drive, whatever the kernel called it.
    if (StartsWith(disk, "sr") || ReadAttribute(diskPath + "/device/type") == "5") return DeviceKind::Optical;
    if (StartsWith(disk, "dm-") || StartsWith(disk, "md")) return KindOfStack(diskPath, depth);
    if (ReadAttribute(diskPath + "/removable") == "1") return DeviceKind::Removable;
    return DeviceKind::Fixed;
}

BlockDevice ClassifySysfsPath(const std::string& linkPath) {
    const std::string devicePath = CanonicalPath(linkPath);
    if (devicePath.empty()) return {};
    return BlockDevice{KindOfSysfsDevice(devicePath, 0), BaseName(devicePath)};
}

}  // namespace

BlockDevice ClassifyBlockDevice(unsigned major, unsigned minor) {
    return ClassifySysfsPath(UnderRoot("/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor)));
}

BlockDevice ClassifyMountSource(const std::string& source) {
    if (!StartsWith(source, "/dev/") || source.find("/..") != std::string::npos) return {};
    // /dev/mapper/NAME and /dev/disk/by-*/ names are links to the kernel's own name.
    const std::string node = CanonicalPath(UnderRoot(source));
    const std::string name = BaseName(node.empty() ? source : node);
    if (name.empty() || name == "." || name == "..") return {};
    return ClassifySysfsPath(UnderRoot("/sys/class/block/" + name));
}

}  // namespace quorvel::kernel

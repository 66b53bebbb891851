#include "platform/win/kernel/DriveLetters.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "platform/os/File.h"
#include "platform/win/Kernel.h"
#include "platform/win/kernel/BlockDevices.h"
#include "platform/win/kernel/MountInfo.h"
#include "platform/win/kernel/SystemCalls.h"
#include "platform/win/kernel/SystemRoot.h"

namespace quorvel::kernel {

namespace {

constexpr char kFirstLetter = 'C';
constexpr char kLastLetter = 'Z';

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

bool IsNetworkFileSystem(std::string_view fsType) {
    return IsOneOf(fsType, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "9p", "afs", "ceph", "glusterfs",
                            "fuse.glusterfs", "lustre", "davfs", "fuse.sshfs", "fuse.rclone", "fuse.s3fs"});
}

// Read-only images (snaps, live media) are never a drive of their own.
bool IsImageFileSystem(std::string_view fsType) { return IsOneOf(fsType, {"squashfs", "erofs"}); }

bool IsOpticalFileSystem(std::string_view fsType) { return IsOneOf(fsType, {"iso9660", "udf"}); }

// Where container runtimes keep their images and volumes (Docker, containerd, Podman, the
// kubelet; also rootless and snap-packaged). Mounts below them come and go with containers and
// are no drives of the machine's user.
constexpr std::string_view kContainerStorage[] = {
    "/var/lib/docker/",     "/var/snap/docker/common/var-lib-docker/",
    "/var/lib/containerd/", "/run/containerd/",
    "/var/lib/containers/", "/run/containers/",
    "/var/lib/kubelet/",
};
constexpr std::string_view kRootlessContainerStorage[] = {"/.local/share/docker/",
                                                          "/.local/share/containers/"};

bool IsContainerStorage(std::string_view mountPoint) {
    for (const std::string_view folder : kContainerStorage) {
        if (mountPoint.starts_with(folder)) return true;
    }
    for (const std::string_view folder : kRootlessContainerStorage) {
        if (mountPoint.find(folder) != std::string_view::npos) return true;
    }
    return false;
}

// Windows gives the EFI system partition no letter. Where udev has no record of the partition
// type, its usual mount points stand in for it.
bool IsEfiSystemPartition(const BlockDevice& device, const MountEntry& mount) {
    if (device.Role != PartitionRole::Unknown) return device.Role == PartitionRole::EfiSystem;
    return mount.FsType == "vfat" && (mount.MountPoint == "/boot/efi" || mount.MountPoint == "/efi");
}

struct Candidate {
    UINT Type = DRIVE_UNKNOWN;
    std::string Key;  // one letter per key: the block device, or the network source
    std::string DeviceName;
    const MountEntry* Mount = nullptr;
};

UINT DriveTypeOf(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::Fixed: return DRIVE_FIXED;
    case DeviceKind::Removable: return DRIVE_REMOVABLE;
    case DeviceKind::Optical: return DRIVE_CDROM;
    case DeviceKind::Ram: return DRIVE_RAMDISK;
    case DeviceKind::Remote: return DRIVE_REMOTE;
    case DeviceKind::Loop:
    case DeviceKind::Unknown: return DRIVE_UNKNOWN;
    }
    return DRIVE_UNKNOWN;
}

// The kind of drive a mount would be on Windows; nullopt for mounts that get no letter.
std::optional<Candidate> CandidateOf(const MountEntry& mount, BlockDevices& blockDevices,
                                     std::map<std::pair<unsigned, unsigned>, BlockDevice>& devices) {
    if (IsImageFileSystem(mount.FsType) || IsContainerStorage(mount.MountPoint)) return std::nullopt;
    if (IsNetworkFileSystem(mount.FsType)) return Candidate{DRIVE_REMOTE, "net:" + mount.Source, "", &mount};

    const auto number = std::make_pair(mount.Major, mount.Minor);
    auto known = devices.find(number);
    if (known == devices.end()) {
        BlockDevice device = blockDevices.ByNumber(mount.Major, mount.Minor);
        if (device.Name.empty()) device = blockDevices.ByMountSource(mount.Source);
        known = devices.emplace(number, std::move(device)).first;
    }
    const BlockDevice& device = known->second;
    if (device.Name.empty() || IsEfiSystemPartition(device, mount)) return std::nullopt;
    // A DVD image on a loop device still reads as an optical drive.
    const UINT type = IsOpticalFileSystem(mount.FsType) ? DRIVE_CDROM : DriveTypeOf(device.Kind);
    if (type == DRIVE_UNKNOWN) return std::nullopt;
    return Candidate{type, "dev:" + device.Name, device.Name, &mount};
}

// Shorter mount points first, then byte order; "/" is the first of all.
bool MountPointBefore(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

DriveEntry MakeEntry(char letter, const Candidate& candidate) {
    const MountEntry& mount = *candidate.Mount;
    DriveEntry entry;
    entry.Letter = letter;
    entry.Type = candidate.Type;
    entry.MountPoint = mount.MountPoint;
    entry.Path = UnderRoot(mount.MountPoint);
    entry.FsType = mount.FsType;
    entry.Source = mount.Source;
    entry.DeviceName = candidate.DeviceName;
    if (candidate.Type != DRIVE_REMOTE && mount.Source.starts_with("/dev/"))
        entry.QuotaDevice = UnderRoot(mount.Source);
    if (candidate.Type == DRIVE_FIXED) {
        struct statvfs info {};
        if (Calls().StatVfs(entry.Path.c_str(), &info) == 0 && info.f_fsid != 0) {
            entry.HasFsId = true;
            entry.FsId = info.f_fsid;
        }
    }
    return entry;
}

std::optional<std::vector<DriveEntry>>& CachedLetters() {
    static std::optional<std::vector<DriveEntry>> letters;
    return letters;
}

}  // namespace

std::vector<DriveEntry> BuildDriveLetters(std::string_view mountInfoText) {
    const std::vector<MountEntry> mounts = ParseMountInfo(mountInfoText);

    // A later mount on the same mount point hides the earlier ones.
    std::map<std::string_view, const MountEntry*> visible;
    for (const MountEntry& mount : mounts) visible[mount.MountPoint] = &mount;

    BlockDevices blockDevices;
    std::map<std::pair<unsigned, unsigned>, BlockDevice> devices;
    std::map<std::string, Candidate> byKey;
    for (const auto& [mountPoint, mount] : visible) {
        std::optional<Candidate> candidate = CandidateOf(*mount, blockDevices, devices);
        if (!candidate) continue;
        auto [slot, inserted] = byKey.emplace(candidate->Key, *candidate);
        if (!inserted && MountPointBefore(mount->MountPoint, slot->second.Mount->MountPoint))
            slot->second = *candidate;
    }

    std::vector<Candidate> fixed;
    std::vector<Candidate> others;
    for (auto& [key, candidate] : byKey)
        (candidate.Type == DRIVE_FIXED ? fixed : others).push_back(candidate);
    // "/" is a prefix of every other mount point, so it sorts first and gets C:.
    const auto byMountPoint = [](const Candidate& a, const Candidate& b) {
        return a.Mount->MountPoint < b.Mount->MountPoint;
    };
    std::sort(fixed.begin(), fixed.end(), byMountPoint);
    std::sort(others.begin(), others.end(), byMountPoint);

    std::vector<DriveEntry> letters;
    char letter = kFirstLetter;
    for (const std::vector<Candidate>* group : {&fixed, &others}) {
        for (const Candidate& candidate : *group) {
            if (letter > kLastLetter) return letters;
            letters.push_back(MakeEntry(letter++, candidate));
        }
    }
    return letters;
}

const std::vector<DriveEntry>& DriveLetters() {
    std::optional<std::vector<DriveEntry>>& letters = CachedLetters();
    if (!letters) {
        std::string text;
        if (!os::ReadWholeFile(UnderRoot("/proc/self/mountinfo"), text)) text.clear();
        letters = BuildDriveLetters(text);
    }
    return *letters;
}

const DriveEntry* FindDrive(const char* rootPath) {
    if (rootPath == nullptr) return nullptr;
    const std::string_view path = rootPath;
    if (path.size() < 2 || path.size() > 3 || path[1] != ':') return nullptr;
    if (path.size() == 3 && path[2] != '\\' && path[2] != '/') return nullptr;
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    for (const DriveEntry& entry : DriveLetters()) {
        if (entry.Letter == letter) return &entry;
    }
    return nullptr;
}

void ForgetDriveLetters() { CachedLetters().reset(); }

}  // namespace quorvel::kernel

#include "platform/win/kernel/DriveLetters.h"

#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "platform/os/File.h"
#include "platform/win/Kernel.h"
#include "platform/win/kernel/BlockDevices.h"
#include "platform/win/kernel/MountInfo.h"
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
    bool Covered = false;  // another mount is shown at its mount point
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

// The mount's own fields of a letter: what it reads, until the next mount there.
void TakeMount(DriveEntry& entry, const Candidate& candidate) {
    const MountEntry& mount = *candidate.Mount;
    entry.FsType = mount.FsType;
    entry.Source = mount.Source;
    entry.DeviceName = candidate.DeviceName;
    entry.QuotaDevice.clear();
    if (candidate.Type != DRIVE_REMOTE && mount.Source.starts_with("/dev/"))
        entry.QuotaDevice = UnderRoot(mount.Source);
    entry.MountId = mount.Id;
    entry.Major = mount.Major;
    entry.Minor = mount.Minor;
    entry.HasFsId = false;
    entry.FsId = 0;
}

DriveEntry MakeEntry(char letter, const Candidate& candidate) {
    DriveEntry entry;
    entry.Letter = letter;
    entry.Type = candidate.Type;
    entry.MountPoint = candidate.Mount->MountPoint;
    entry.Path = UnderRoot(entry.MountPoint);
    TakeMount(entry, candidate);
    entry.Shown = !candidate.Covered;
    return entry;
}

bool IsLetterMount(const DriveEntry& entry, const MountEntry& mount) {
    return mount.Id == entry.MountId && mount.Major == entry.Major && mount.Minor == entry.Minor &&
           mount.MountPoint == entry.MountPoint;
}

// The process's map, and how it learns that the mounts have changed: on the machine itself the
// kernel flags /proc/self/mountinfo (POLLPRI) at every mount and unmount; a fixture tree's file
// is looked at for a new version.
struct LetterMap {
    std::vector<DriveEntry> Letters;
    os::File MountsChanged;
    struct stat Seen {};
};

std::optional<LetterMap>& CachedLetters() {
    static std::optional<LetterMap> letters;
    return letters;
}

std::string MountInfoPath() { return UnderRoot("/proc/self/mountinfo"); }

std::string ReadMountInfo() {
    std::string text;
    if (!os::ReadWholeFile(MountInfoPath(), text)) text.clear();
    return text;
}

bool SameVersion(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Watching starts before the reading, so that no change slips in between.
void StartWatching(LetterMap& map) {
    if (SystemRoot().empty()) {
        map.MountsChanged = os::File::OpenForReading(MountInfoPath());
    } else if (::stat(MountInfoPath().c_str(), &map.Seen) != 0) {
        map.Seen = {};
    }
}

bool MountsHaveChanged(LetterMap& map) {
    if (SystemRoot().empty()) {
        if (!map.MountsChanged.IsOpen()) return false;
        pollfd changed{map.MountsChanged.Descriptor(), POLLPRI, 0};
        return ::poll(&changed, 1, 0) > 0 && (changed.revents & (POLLPRI | POLLERR)) != 0;
    }
    struct stat now {};
    if (::stat(MountInfoPath().c_str(), &now) != 0) now = {};
    if (SameVersion(now, map.Seen)) return false;
    map.Seen = now;
    return true;
}

}  // namespace

std::vector<DriveEntry> BuildDriveLetters(std::string_view mountInfoText) {
    const MountTable table(ParseMountInfo(mountInfoText));

    BlockDevices blockDevices;
    std::map<std::pair<unsigned, unsigned>, BlockDevice> devices;
    std::map<std::string, Candidate> byKey;
    for (const MountEntry& mount : table.Mounts()) {
        std::optional<Candidate> candidate = CandidateOf(mount, blockDevices, devices);
        if (!candidate) continue;
        candidate->Covered = table.ShownAt(mount.MountPoint) != &mount;
        // A covered mount stands for a fixed disk only: nothing else is worth a letter that
        // cannot be read.
        if (candidate->Covered && candidate->Type != DRIVE_FIXED) continue;
        auto [slot, inserted] = byKey.emplace(candidate->Key, *candidate);
        const Candidate& held = slot->second;
        if (!inserted &&
            (candidate->Covered != held.Covered ? !candidate->Covered
                                                : MountPointBefore(mount.MountPoint, held.Mount->MountPoint)))
            slot->second = *candidate;
    }

    // Where a fixed disk can be seen, one covered at the same place adds nothing.
    std::map<std::string_view, bool> fixedShownAt;
    for (const auto& [key, candidate] : byKey) {
        if (candidate.Type == DRIVE_FIXED && !candidate.Covered)
            fixedShownAt[candidate.Mount->MountPoint] = true;
    }
    std::vector<Candidate> fixed;
    std::vector<Candidate> others;
    for (auto& [key, candidate] : byKey) {
        if (candidate.Covered && fixedShownAt.contains(candidate.Mount->MountPoint)) continue;
        (candidate.Type == DRIVE_FIXED ? fixed : others).push_back(candidate);
    }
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

void FollowMounts(std::vector<DriveEntry>& letters, std::string_view mountInfoText) {
    const MountTable table(ParseMountInfo(mountInfoText));
    BlockDevices blockDevices;
    std::map<std::pair<unsigned, unsigned>, BlockDevice> devices;
    for (DriveEntry& entry : letters) {
        const MountEntry* shown = table.ShownAt(entry.MountPoint);
        if (shown != nullptr && IsLetterMount(entry, *shown)) {
            entry.Shown = true;
            continue;
        }
        entry.Shown = false;
        // Nothing is mounted on the letter's own mount point: the folder belongs to another disk.
        if (shown == nullptr || shown->MountPoint != entry.MountPoint || entry.Type == DRIVE_REMOTE) continue;
        const std::optional<Candidate> candidate = CandidateOf(*shown, blockDevices, devices);
        if (!candidate || candidate->Type != entry.Type) continue;
        TakeMount(entry, *candidate);
        entry.Shown = true;
    }
}

const std::vector<DriveEntry>& DriveLetters() {
    std::optional<LetterMap>& map = CachedLetters();
    if (!map) {
        map.emplace();
        StartWatching(*map);
        map->Letters = BuildDriveLetters(ReadMountInfo());
    } else if (MountsHaveChanged(*map)) {
        FollowMounts(map->Letters, ReadMountInfo());
    }
    return map->Letters;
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

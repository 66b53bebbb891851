// A machine the monitoring core's tests control: meminfo they rewrite between refreshes, and
// drives whose statvfs numbers they script.
#pragma once

#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "tests/win_kernel/SysrootFixture.h"

namespace quorvel::testing {

struct ScriptedVolume {
    std::uint64_t availableBlocks = 0;
    std::uint64_t blocks = 0;
    bool fails = false;
};

// Keyed by mount point path under the root; a path without an entry fails.
inline std::map<std::string, ScriptedVolume> scriptedVolumes;

inline int ScriptedStatVfs(const char* path, struct statvfs* info) {
    const auto found = scriptedVolumes.find(path);
    if (found == scriptedVolumes.end() || found->second.fails) {
        errno = ENOENT;
        return -1;
    }
    *info = {};
    info->f_frsize = 4096;
    info->f_bavail = found->second.availableBlocks;
    info->f_bfree = found->second.availableBlocks;
    info->f_blocks = found->second.blocks;
    info->f_fsid = 1;
    return 0;
}

inline int NoQuota(int, const char*, int, char*) {
    errno = ESRCH;
    return -1;
}

// The core's tests never wait for a quota refusal to expire.
inline std::int64_t StoppedClock() { return 0; }

class CoreMachine {
public:
    // `disks` fixed disks: the first at "/" (C:), the others at /d1, /d2, ... (D:, E:, ...); each
    // starts with 1000 of 2000 blocks free.
    explicit CoreMachine(int disks = 1) {
        scriptedVolumes.clear();
        std::string mountInfo;
        for (int disk = 0; disk < disks; ++disk) {
            const std::string mountPoint = disk == 0 ? "/" : "/d" + std::to_string(disk);
            mountInfo += tree_.AddFixedPartition("sd" + std::string(1, static_cast<char>('a' + disk)), 8,
                                                 static_cast<unsigned>(16 * disk + 1), mountPoint);
            Volume(static_cast<char>('C' + disk)) = ScriptedVolume{1000, 2000, false};
        }
        tree_.Write("proc/self/mountinfo", mountInfo);
        SetMemory(1000, 630, 2048, 1024);
        sysroot_.emplace(tree_.Root());
        kernel::SetSystemCallsForTests({&ScriptedStatVfs, &NoQuota, &StoppedClock});
    }
    ~CoreMachine() { scriptedVolumes.clear(); }
    CoreMachine(const CoreMachine&) = delete;
    CoreMachine& operator=(const CoreMachine&) = delete;

    // Amounts in KiB, as meminfo gives them.
    void SetMemory(std::uint64_t totalKiB, std::uint64_t availableKiB, std::uint64_t swapTotalKiB,
                   std::uint64_t swapFreeKiB) const {
        tree_.Write("proc/meminfo", "MemTotal: " + std::to_string(totalKiB) +
                                        " kB\nMemFree: 1 kB\nMemAvailable: " + std::to_string(availableKiB) +
                                        " kB\nSwapTotal: " + std::to_string(swapTotalKiB) +
                                        " kB\nSwapFree: " + std::to_string(swapFreeKiB) + " kB\n");
    }

    // The scripted numbers of drive `letter` (4 KiB blocks), answered by every later statvfs.
    ScriptedVolume& Volume(char letter) {
        return scriptedVolumes[letter == 'C' ? tree_.Root() + "/"
                                             : tree_.Root() + "/d" + std::to_string(letter - 'C')];
    }

    const TempTree& Tree() const { return tree_; }

private:
    TempTree tree_;
    std::optional<ScopedSysroot> sysroot_;
};

}  // namespace quorvel::testing

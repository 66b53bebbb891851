// A machine the monitoring core's tests control, as Windows reports it: a memory record they
// rewrite between refreshes, and fixed drives whose free space they script.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "platform/win/kernel/windows/ServiceCallsTesting.h"

namespace quorvel::testing {

struct ScriptedVolume {
    std::uint64_t availableBlocks = 0;
    std::uint64_t blocks = 0;
    bool fails = false;
    std::string label;
};

// Keyed by drive letter; a letter without an entry has no drive.
inline std::map<char, ScriptedVolume> scriptedVolumes;
inline native::MemoryStatus scriptedMemory;

constexpr std::uint64_t kBlockBytes = 4096;
constexpr std::uint32_t kDriveNoRootDir = 1;
constexpr std::uint32_t kDriveFixed = 3;
constexpr std::uint32_t kErrorPathNotFound = 3;
constexpr std::uint32_t kErrorNotReady = 21;
constexpr std::uint32_t kErrorBadLength = 24;

inline const ScriptedVolume* ScriptedDrive(const char* root) {
    if (root == nullptr || std::strlen(root) != 3 || root[1] != ':' || root[2] != '\\') return nullptr;
    const auto found = scriptedVolumes.find(root[0]);
    return found == scriptedVolumes.end() ? nullptr : &found->second;
}

inline bool ScriptedMemoryStatus(native::MemoryStatus& status) {
    status = scriptedMemory;
    return true;
}

inline std::uint32_t ScriptedDriveType(const char* root) {
    return ScriptedDrive(root) != nullptr ? kDriveFixed : kDriveNoRootDir;
}

inline bool ScriptedDiskFreeSpace(const char* directory, std::uint64_t* availableToCaller,
                                  std::uint64_t* total, std::uint64_t* totalFree) {
    const ScriptedVolume* volume = ScriptedDrive(directory);
    if (volume == nullptr || volume->fails) {
        native::SetLastError(volume == nullptr ? kErrorPathNotFound : kErrorNotReady);
        return false;
    }
    if (availableToCaller != nullptr) *availableToCaller = volume->availableBlocks * kBlockBytes;
    if (total != nullptr) *total = volume->blocks * kBlockBytes;
    if (totalFree != nullptr) *totalFree = volume->availableBlocks * kBlockBytes;
    return true;
}

// Every scripted drive is NTFS; a failing one has no medium to ask.
inline bool ScriptedVolumeInformation(const char* root, char* volumeName, std::uint32_t volumeNameSize,
                                      std::uint32_t* serial, std::uint32_t* maximumComponentLength,
                                      std::uint32_t* fileSystemFlags, char* fileSystemName,
                                      std::uint32_t fileSystemNameSize) {
    const ScriptedVolume* volume = ScriptedDrive(root);
    if (volume == nullptr || volume->fails) {
        native::SetLastError(volume == nullptr ? kErrorPathNotFound : kErrorNotReady);
        return false;
    }
    if (volumeName != nullptr) {
        if (volume->label.size() >= volumeNameSize) {
            native::SetLastError(kErrorBadLength);
            return false;
        }
        std::memcpy(volumeName, volume->label.c_str(), volume->label.size() + 1);
    }
    if (serial != nullptr) *serial = 0x1234ABCD;
    if (maximumComponentLength != nullptr) *maximumComponentLength = 255;
    if (fileSystemFlags != nullptr) *fileSystemFlags = 0;
    if (fileSystemName != nullptr && fileSystemNameSize > 4) std::memcpy(fileSystemName, "NTFS", 5);
    return true;
}

class CoreMachine {
public:
    // `disks` fixed disks C:, D:, ...; each starts with 1000 of 2000 blocks free.
    explicit CoreMachine(int disks = 1) {
        scriptedVolumes.clear();
        for (int disk = 0; disk < disks; ++disk) {
            Volume(static_cast<char>('C' + disk)) = ScriptedVolume{1000, 2000, false, {}};
        }
        SetMemory(1000, 630, 2048, 1024);
        kernel::SetServiceCallsForTests(
            {&ScriptedMemoryStatus, &ScriptedDriveType, &ScriptedDiskFreeSpace, &ScriptedVolumeInformation});
    }
    ~CoreMachine() {
        kernel::RestoreServiceCalls();
        scriptedVolumes.clear();
    }
    CoreMachine(const CoreMachine&) = delete;
    CoreMachine& operator=(const CoreMachine&) = delete;

    // Amounts in KiB. Windows' "swap" is its page file: the commit limit and what is left of it,
    // which the monitor shows as they stand. The load is Windows' own figure, the share of
    // physical memory in use in whole percent.
    void SetMemory(std::uint64_t totalKiB, std::uint64_t availableKiB, std::uint64_t pageFileTotalKiB,
                   std::uint64_t pageFileFreeKiB) const {
        scriptedMemory = {};
        scriptedMemory.memoryLoad =
            totalKiB == 0 ? 0 : static_cast<std::uint32_t>((totalKiB - availableKiB) * 100 / totalKiB);
        scriptedMemory.totalPhys = totalKiB * 1024;
        scriptedMemory.availPhys = availableKiB * 1024;
        scriptedMemory.totalPageFile = pageFileTotalKiB * 1024;
        scriptedMemory.availPageFile = pageFileFreeKiB * 1024;
        scriptedMemory.totalVirtual = 2048ULL * 1024 * 1024 * 1024;
        scriptedMemory.availVirtual = scriptedMemory.totalVirtual / 2;
    }

    // Windows' own load figure, which need not be the share of physical memory in use.
    void SetMemoryLoad(std::uint32_t percent) const { scriptedMemory.memoryLoad = percent; }

    // The scripted numbers of drive `letter` (4 KiB blocks), answered by every later reading.
    ScriptedVolume& Volume(char letter) { return scriptedVolumes[letter]; }
};

}  // namespace quorvel::testing

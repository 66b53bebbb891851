// The calls that look at a drive's file system. A file system served by another process (FUSE, such
// as a userspace NTFS driver) or by something the program does not know can keep statfs or stat in
// the kernel for minutes, and neither the refresh nor TERM may wait for it: such calls are made by
// small helper processes and awaited for a short while only. A helper stuck in such a call holds
// nothing of the program (no window, no lock file), so the program still ends at once. The disk file
// systems the kernel itself keeps answer from memory and are asked directly: handing each call to
// another process would cost every refresh a second wake-up.
#pragma once

#include <sys/statvfs.h>

#include <string>
#include <string_view>

namespace quorvel::kernel {

// How long a caller waits for an answer: well under the 500 ms refresh, long enough for a disk
// that has to spin up its head.
constexpr int kProbeDeadlineMillis = 100;

enum class ProbeOutcome {
    Answered,  // the call returned in time; its result and errno are given
    Late,      // no answer within the deadline, or the previous call for this drive is still out
};

struct ProbeAnswer {
    int Result = -1;
    int Error = 0;
    struct statvfs Info {};    // statvfs: the file system's figures
    bool IsDirectory = false;  // stat: whether the path is a folder
};

// Whether the kernel answers statfs and stat for a file system of this type (as mountinfo names it)
// without waiting on another process or machine. Types it does not know may wait.
bool AnswersFromMemory(std::string_view fsType);

// What is asked: the drive `key` (its letter), the path under it, and its file system's type.
struct ProbeTarget {
    char Key = 0;
    const std::string& Path;
    std::string_view FsType;
};

// statvfs(path). Where a helper asks, at most one call per drive is ever outstanding: while an
// earlier one has not returned, the answer is Late at once and nothing is asked.
ProbeOutcome ProbeFileSystem(const ProbeTarget& target, ProbeAnswer& answer);
// stat(path), under the same rules: whether the drive's mount point is a folder.
ProbeOutcome ProbeDirectory(const ProbeTarget& target, ProbeAnswer& answer);

// Where the calls are made: in helper processes for every file system, or in the caller itself, so
// that tests' stand-ins for the system calls count and answer in the test's own process. By default
// helpers are used, while the real calls are in place, for the file systems that may wait.
enum class ProbePlace { Default, Helpers, Inline };
void SetProbePlaceForTests(ProbePlace place);

// Lets the idle helpers end and leaves any stuck one to end by itself when its call returns.
void ForgetDriveProbes();

}  // namespace quorvel::kernel

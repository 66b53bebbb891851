// The calls that look at a drive's file system, made by small helper processes and awaited for a
// short while only: a dead network or FUSE server under a mount point can keep statfs or stat in
// the kernel for minutes, and neither the refresh nor TERM may wait for it. A helper stuck in such
// a call holds nothing of the program (no window, no lock file), so the program still ends at once.
#pragma once

#include <sys/statvfs.h>

#include <string>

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

// statvfs(path) for the drive `key` (its letter). At most one call per drive is ever outstanding:
// while an earlier one has not returned, the answer is Late at once and nothing is asked.
ProbeOutcome ProbeFileSystem(char key, const std::string& path, ProbeAnswer& answer);
// stat(path), under the same rules: whether the drive's mount point is a folder.
ProbeOutcome ProbeDirectory(char key, const std::string& path, ProbeAnswer& answer);

// Where the calls are made: in helper processes (the program), or in the caller itself, so that
// tests' stand-ins for the system calls count and answer in the test's own process. By default
// helpers are used while the real calls are in place.
enum class ProbePlace { Default, Helpers, Inline };
void SetProbePlaceForTests(ProbePlace place);

// Lets the idle helpers end and leaves any stuck one to end by itself when its call returns.
void ForgetDriveProbes();

}  // namespace quorvel::kernel

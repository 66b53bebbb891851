#include "platform/win/kernel/DriveProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win/kernel/SystemCalls.h"

namespace quorvel::kernel {

namespace {

enum class Call : std::uint32_t { FileSystem = 1, Directory = 2 };

constexpr std::size_t kLongestPath = 4096;

// One packet each way: the call and the path, then the answer.
struct WireRequest {
    Call Kind = Call::FileSystem;
    char Path[kLongestPath + 1] = {};
};

struct WireAnswer {
    int Result = -1;
    int Error = 0;
    struct statvfs Info {};
    int IsDirectory = 0;
};

struct Helper {
    pid_t Pid = -1;
    int Socket = -1;
    char BusyFor = 0;  // the drive whose call is out; 0 while the helper waits for work
};

std::vector<Helper>& Helpers() {
    static std::vector<Helper> helpers;
    return helpers;
}

ProbePlace& Place() {
    static ProbePlace place = ProbePlace::Default;
    return place;
}

bool InHelpers(std::string_view fsType) {
    return Place() == ProbePlace::Helpers ||
           (Place() == ProbePlace::Default && CallsAreReal() && !AnswersFromMemory(fsType));
}

WireAnswer MakeCall(Call kind, const char* path, int (*statVfs)(const char*, struct statvfs*)) {
    WireAnswer answer;
    if (kind == Call::FileSystem) {
        answer.Result = statVfs(path, &answer.Info);
    } else {
        struct stat info {};
        answer.Result = ::stat(path, &info);
        answer.IsDirectory = answer.Result == 0 && S_ISDIR(info.st_mode) ? 1 : 0;
    }
    answer.Error = answer.Result == 0 ? 0 : errno;
    return answer;
}

// The helper's life: one call per request until the program closes its end. Only
// async-signal-safe calls here, as the program may have had other threads when it forked.
[[noreturn]] void ServeRequests(int socket, int (*statVfs)(const char*, struct statvfs*)) {
    static WireRequest request;
    for (;;) {
        const ssize_t size = ::recv(socket, &request, sizeof request, 0);
        if (size < 0 && errno == EINTR) continue;
        if (size <= static_cast<ssize_t>(offsetof(WireRequest, Path))) ::_exit(0);
        request.Path[static_cast<std::size_t>(size) - offsetof(WireRequest, Path) - 1] = '\0';
        const WireAnswer answer = MakeCall(request.Kind, request.Path, statVfs);
        if (::send(socket, &answer, sizeof answer, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof answer))
            ::_exit(0);
    }
}

// In the new helper: signals back to their defaults (the program's handlers write to descriptors
// the helper does not have), and every descriptor closed but its socket and standard error.
[[noreturn]] void BecomeHelper(int socket, int (*statVfs)(const char*, struct statvfs*)) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGCHLD})
        ::sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int kept = ::fcntl(socket, F_DUPFD, 3);
    if (kept < 0) ::_exit(0);
    if (kept > 3) ::close_range(3, static_cast<unsigned>(kept) - 1, 0);
    ::close_range(static_cast<unsigned>(kept) + 1, ~0U, 0);
    ServeRequests(kept, statVfs);
}

bool StartHelper(Helper& helper) {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
    const auto statVfs = Calls().StatVfs;
    const pid_t pid = ::fork();
    if (pid == 0) BecomeHelper(ends[1], statVfs);
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        return false;
    }
    helper = Helper{pid, ends[0], 0};
    return true;
}

void EndHelper(Helper& helper, bool waitForIt) {
    ::close(helper.Socket);
    // An idle helper ends as soon as it sees its socket closed; a stuck one is left to end by itself.
    if (waitForIt) {
        while (::waitpid(helper.Pid, nullptr, 0) < 0 && errno == EINTR) {}
    }
    helper.Pid = -1;
}

// Takes an answer that came after its deadline: the helper is free again. A helper that has
// gone away is ended.
void CollectLateAnswer(Helper& helper) {
    pollfd ready{helper.Socket, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0) return;
    WireAnswer late;
    const ssize_t size = ::recv(helper.Socket, &late, sizeof late, MSG_DONTWAIT);
    if (size == static_cast<ssize_t>(sizeof late)) {
        helper.BusyFor = 0;
    } else if (size == 0 || (size < 0 && errno != EAGAIN && errno != EINTR)) {
        EndHelper(helper, true);
    }
}

std::int64_t NowMillis() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits for the helper's answer until the deadline; false when none came.
bool AwaitAnswer(Helper& helper, WireAnswer& answer) {
    const std::int64_t deadline = NowMillis() + kProbeDeadlineMillis;
    for (;;) {
        const std::int64_t left = deadline - NowMillis();
        pollfd ready{helper.Socket, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left, 0)));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return false;
        const ssize_t size = ::recv(helper.Socket, &answer, sizeof answer, MSG_DONTWAIT);
        if (size == static_cast<ssize_t>(sizeof answer)) return true;
        if (size < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        EndHelper(helper, true);  // it went away
        return false;
    }
}

ProbeOutcome AskHelper(Call kind, char key, const std::string& path, ProbeAnswer& answer) {
    std::vector<Helper>& helpers = Helpers();
    for (Helper& helper : helpers) {
        if (helper.BusyFor != 0) CollectLateAnswer(helper);
    }
    std::erase_if(helpers, [](const Helper& helper) { return helper.Pid < 0; });
    if (std::any_of(helpers.begin(), helpers.end(), [key](const Helper& h) { return h.BusyFor == key; }))
        return ProbeOutcome::Late;

    auto idle = std::find_if(helpers.begin(), helpers.end(), [](const Helper& h) { return h.BusyFor == 0; });
    if (idle == helpers.end()) {
        Helper started;
        if (!StartHelper(started)) return ProbeOutcome::Late;
        helpers.push_back(started);
        idle = helpers.end() - 1;
    }
    Helper& helper = *idle;

    static WireRequest request;
    request.Kind = kind;
    std::memcpy(request.Path, path.c_str(), path.size() + 1);
    const std::size_t size = offsetof(WireRequest, Path) + path.size() + 1;
    if (::send(helper.Socket, &request, size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) {
        EndHelper(helper, true);
        std::erase_if(helpers, [](const Helper& h) { return h.Pid < 0; });
        return ProbeOutcome::Late;
    }
    WireAnswer wire;
    if (!AwaitAnswer(helper, wire)) {
        if (helper.Pid >= 0) helper.BusyFor = key;
        std::erase_if(helpers, [](const Helper& h) { return h.Pid < 0; });
        return ProbeOutcome::Late;
    }
    answer.Result = wire.Result;
    answer.Error = wire.Error;
    answer.Info = wire.Info;
    answer.IsDirectory = wire.IsDirectory != 0;
    return ProbeOutcome::Answered;
}

ProbeOutcome Probe(Call kind, const ProbeTarget& target, ProbeAnswer& answer) {
    const std::string& path = target.Path;
    if (path.size() > kLongestPath) {
        answer = ProbeAnswer{};
        answer.Error = ENAMETOOLONG;
        return ProbeOutcome::Answered;
    }
    if (!InHelpers(target.FsType)) {
        const WireAnswer wire = MakeCall(kind, path.c_str(), Calls().StatVfs);
        answer.Result = wire.Result;
        answer.Error = wire.Error;
        answer.Info = wire.Info;
        answer.IsDirectory = wire.IsDirectory != 0;
        return ProbeOutcome::Answered;
    }
    return AskHelper(kind, target.Key, path, answer);
}

}  // namespace

bool AnswersFromMemory(std::string_view fsType) {
    // The kernel's own disk and memory file systems keep their counters in memory. FUSE types
    // ("fuse", "fuseblk", "fuse.*") are answered by a process that may hang; network ones are
    // never asked at all.
    static constexpr std::string_view kKernelKept[] = {
        "ext2",    "ext3",  "ext4", "xfs",     "btrfs",    "f2fs", "vfat",     "msdos",
        "exfat",   "ntfs3", "ntfs", "jfs",     "reiserfs", "zfs",  "bcachefs", "nilfs2",
        "hfsplus", "hfs",   "udf",  "iso9660", "tmpfs",    "ramfs"};
    return std::find(std::begin(kKernelKept), std::end(kKernelKept), fsType) != std::end(kKernelKept);
}

ProbeOutcome ProbeFileSystem(const ProbeTarget& target, ProbeAnswer& answer) {
    return Probe(Call::FileSystem, target, answer);
}

ProbeOutcome ProbeDirectory(const ProbeTarget& target, ProbeAnswer& answer) {
    return Probe(Call::Directory, target, answer);
}

void SetProbePlaceForTests(ProbePlace place) {
    ForgetDriveProbes();
    Place() = place;
}

void ForgetDriveProbes() {
    for (Helper& helper : Helpers()) EndHelper(helper, helper.BusyFor == 0);
    Helpers().clear();
}

}  // namespace quorvel::kernel

// Named mutexes as lock files held with flock: the lock lives as long as the open file, so the
// end of the process, however it ends, releases it, as the system does with a Windows mutex.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/Kernel.h"

namespace {

constexpr HANDLE kFirstMutexHandle = 0x1000;
constexpr std::size_t kMaxFileName = 255;

std::map<HANDLE, int>& MutexHandles() {
    static std::map<HANDLE, int> handles;
    return handles;
}

HANDLE AddHandle(int fd) {
    static HANDLE next = kFirstMutexHandle;
    MutexHandles().emplace(next, fd);
    return next++;
}

// A directory only this user can enter and that is not a link somebody else could turn.
bool IsPrivateDirectory(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0;
}

std::optional<std::string> AbsoluteEnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::string(value);
}

// $XDG_RUNTIME_DIR, else a 0700 directory of the user's own under $TMPDIR or /tmp. A directory
// there that another user made, or that others may enter, is refused rather than trusted.
std::optional<std::string> LockDirectory() {
    if (const auto runtime = AbsoluteEnvironmentPath("XDG_RUNTIME_DIR"); runtime && IsPrivateDirectory(*runtime)) {
        return runtime;
    }
    const std::string directory =
        AbsoluteEnvironmentPath("TMPDIR").value_or("/tmp") + "/quorvel-" + std::to_string(::getuid());
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (!IsPrivateDirectory(directory)) return std::nullopt;
    return directory;
}

// "mutex-" and the name with every byte outside [A-Za-z0-9 ._-] written as %XX: no separator,
// never "." or "..", and two names never share a file.
std::optional<std::string> LockFileName(std::string_view name) {
    std::string file = "mutex-";
    for (const char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                           c == '.' || c == '_' || c == '-';
        if (plain) {
            file.push_back(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            file.append(escaped);
        }
    }
    if (file.size() > kMaxFileName) return std::nullopt;
    return file;
}

std::optional<std::string> LockFilePath(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        SetLastError(ERROR_INVALID_NAME);
        return std::nullopt;
    }
    const std::optional<std::string> file = LockFileName(name);
    if (!file) {
        SetLastError(ERROR_INVALID_NAME);
        return std::nullopt;
    }
    const std::optional<std::string> directory = LockDirectory();
    if (!directory) {
        SetLastError(ERROR_ACCESS_DENIED);
        return std::nullopt;
    }
    return *directory + "/" + *file;
}

}  // namespace

HANDLE CreateMutexA(void* /*lpMutexAttributes*/, BOOL /*bInitialOwner*/, const char* lpName) {
    const std::optional<std::string> path = LockFilePath(lpName);
    if (!path) return 0;
    const int fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    // OpenMutexA in another process holds a probing lock for a moment; wait that out before
    // taking the mutex for an existing one.
    bool locked = false;
    for (int attempt = 0; attempt < 3 && !locked; ++attempt) {
        if (attempt > 0) ::usleep(1000);
        locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    SetLastError(locked ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return AddHandle(fd);
}

HANDLE OpenMutexA(DWORD /*dwDesiredAccess*/, BOOL /*bInheritHandle*/, const char* lpName) {
    const std::optional<std::string> path = LockFilePath(lpName);
    if (!path) return 0;
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // A lock file left by a process that has ended is not a mutex: only a live holder's
    // exclusive lock makes the probe fail.
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
        ::close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return AddHandle(fd);
}

BOOL CloseHandle(HANDLE hObject) {
    if (hObject == GetCurrentProcess() || hObject == GetCurrentThread()) return TRUE;
    auto& handles = MutexHandles();
    const auto found = handles.find(hObject);
    if (found == handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ::close(found->second);
    handles.erase(found);
    return TRUE;
}

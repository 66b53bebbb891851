// Named mutexes as lock files with a write lock on the open file: the lock lives as long as the
// open file, so the end of the process, however it ends, releases it, as the system does with a
// Windows mutex. Taking it is one step (a non-blocking F_OFD_SETLK), so of any number of
// simultaneous creators exactly one owns it; looking for it (F_OFD_GETLK) takes no lock, so it
// can never make a creator fail. Names are per display, as Windows names are per session.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/os/File.h"
#include "platform/win/Kernel.h"
#include "platform/win/kernel/Session.h"

namespace {

constexpr HANDLE kFirstMutexHandle = 0x1000;
constexpr std::size_t kMaxFileName = 255;

using quorvel::os::File;

std::map<HANDLE, File>& MutexHandles() {
    static std::map<HANDLE, File> handles;
    return handles;
}

HANDLE AddHandle(File file) {
    static HANDLE next = kFirstMutexHandle;
    MutexHandles().emplace(next, std::move(file));
    return next++;
}

// A lock on the whole file, owned by the open file rather than by the process, so that two opens
// in one process exclude each other as two processes do.
struct flock WholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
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
    if (const auto runtime = AbsoluteEnvironmentPath("XDG_RUNTIME_DIR");
        runtime && IsPrivateDirectory(*runtime)) {
        return runtime;
    }
    const std::string directory =
        AbsoluteEnvironmentPath("TMPDIR").value_or("/tmp") + "/quorvel-" + std::to_string(::getuid());
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (!IsPrivateDirectory(directory)) return std::nullopt;
    return directory;
}

// Every byte outside [A-Za-z0-9 ._-] written as %XX.
void AppendEscaped(std::string& file, std::string_view name) {
    for (const char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == ' ' || c == '.' || c == '_' || c == '-';
        if (plain) {
            file.push_back(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            file.append(escaped);
        }
    }
}

// "mutex-", the escaped name and, on a display, "@" and the escaped display: no separator, never
// "." or "..", and two names or two displays never share a file.
std::optional<std::string> LockFileName(std::string_view name) {
    std::string file = "mutex-";
    AppendEscaped(file, name);
    if (const std::string session = quorvel::kernel::SessionName(); !session.empty()) {
        file.push_back('@');
        AppendEscaped(file, session);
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
    File file = File::Open(*path, O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (!file.IsOpen()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    struct flock lock = WholeFile(F_WRLCK);
    if (::fcntl(file.Descriptor(), F_OFD_SETLK, &lock) == 0) {
        SetLastError(ERROR_SUCCESS);
    } else if (errno == EAGAIN || errno == EACCES) {
        // Held by a live process (this one included): a handle to the existing mutex.
        SetLastError(ERROR_ALREADY_EXISTS);
    } else {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return AddHandle(std::move(file));
}

HANDLE OpenMutexA(DWORD /*dwDesiredAccess*/, BOOL /*bInheritHandle*/, const char* lpName) {
    const std::optional<std::string> path = LockFilePath(lpName);
    if (!path) return 0;
    File file = File::Open(*path, O_RDONLY | O_NOFOLLOW);
    // A lock file left by a process that has ended is not a mutex: only a live holder's lock is.
    struct flock lock = WholeFile(F_WRLCK);
    if (!file.IsOpen() || ::fcntl(file.Descriptor(), F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return AddHandle(std::move(file));
}

BOOL CloseHandle(HANDLE hObject) {
    if (hObject == GetCurrentProcess() || hObject == GetCurrentThread()) return TRUE;
    auto& handles = MutexHandles();
    const auto found = handles.find(hObject);
    if (found == handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    handles.erase(found);
    return TRUE;
}

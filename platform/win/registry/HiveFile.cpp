#include "platform/win/registry/HiveFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/win/kernel/PrivateFiles.h"

namespace regstore {

using quorvel::kernel::FolderOf;
using quorvel::kernel::MakePrivateFolders;
using quorvel::kernel::WriteAll;

namespace {

constexpr const char* kFolderName = "quorvel";
constexpr const char* kFileName = "HKEY_CURRENT_USER.reg";
constexpr int kMaxLinkHops = 40;

// Closes a descriptor when it goes out of scope (and with it any flock held on it).
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, reporting the error that close can be the first to see (delayed write errors).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

// Follows symbolic links to the file they name; the path itself when it is not a link.
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return path;
        std::string next(target.data(), static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    return path;
}

// Write permission in the mode bits as well as for this process: root passes every access check,
// but a file or folder the user made read-only is still not to be written.
bool MayWrite(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    return (info.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

LSTATUS ReadWholeFile(HiveContents& hive) {
    // Non-blocking open, so that a fifo put in the file's place cannot hang us.
    FileDescriptor fd(::open(hive.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return errno == ENOENT || errno == ENOTDIR ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return ERROR_ACCESS_DENIED;
    hive.exists = true;
    hive.text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0) return ERROR_SUCCESS;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ERROR_READ_FAULT;
        hive.text.append(buffer, static_cast<std::size_t>(got));
    }
}

// A new file of exactly text, on disk before this returns; false if it exists already.
bool WriteNewFile(const std::string& path, std::string_view text) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) return false;
    return WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0 && fd.Close();
}

// Keeps the unreadable file's bytes beside it under a name not yet taken; returns that name.
std::string KeepAside(const HiveContents& hive) {
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = hive.path + ".bad." + stamp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (WriteNewFile(name, hive.text)) return name;
        if (errno != EEXIST) break;
    }
    return {};
}

// Replaces the file in one step: a reader sees the old file or the new one, never a part.
LSTATUS ReplaceFile(const std::string& path, int folderFd, std::string_view text) {
    std::string temporary = FolderOf(path) + "/." + kFileName + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0) return ERROR_ACCESS_DENIED;
    const bool written = ::fchmod(fd.get(), 0600) == 0 && WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0 &&
                         fd.Close() && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
        return ERROR_WRITE_FAULT;
    }
    // The rename itself is durable only once the folder is.
    return ::fsync(folderFd) == 0 ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

}  // namespace

std::string HivePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string base = config && config[0] == '/' ? std::string(config) : HomeFolder() + "/.config";
    return base + "/" + kFolderName + "/" + kFileName;
}

LSTATUS ReadHive(HiveContents& hive) {
    hive = HiveContents{FollowLinks(HivePath()), false, {}};
    return ReadWholeFile(hive);
}

LSTATUS UpdateHive(const std::function<LSTATUS(regfile::RegDocument&)>& change) {
    const std::string ownPath = HivePath();
    if (!MakePrivateFolders(FolderOf(ownPath))) return ERROR_ACCESS_DENIED;
    HiveContents hive{FollowLinks(ownPath), false, {}};
    const std::string folder = FolderOf(hive.path);

    // Serialises read-change-write with other processes that change the hive the same way.
    FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() < 0) return ERROR_ACCESS_DENIED;
    while (::flock(folderFd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return ERROR_ACCESS_DENIED;
    }
    if (!MayWrite(folder)) return ERROR_ACCESS_DENIED;
    if (const LSTATUS read = ReadWholeFile(hive); read != ERROR_SUCCESS) return read;
    if (hive.exists && !MayWrite(hive.path)) return ERROR_ACCESS_DENIED;

    regfile::RegDocument document = regfile::RegDocument::Parse(hive.text);
    if (const LSTATUS changed = change(document); changed != ERROR_SUCCESS) return changed;
    const std::string text = document.Serialize();

    if (hive.exists && document.Damaged()) {
        const std::string kept = KeepAside(hive);
        if (kept.empty()) return ERROR_WRITE_FAULT;
        std::fprintf(stderr, "registry: %s could not be read in full; the old file is kept as %s\n", hive.path.c_str(),
                     kept.c_str());
    }
    return ReplaceFile(hive.path, folderFd.get(), text);
}

}  // namespace regstore

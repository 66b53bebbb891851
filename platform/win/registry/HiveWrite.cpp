#include "platform/win/registry/HiveWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/os/PrivateFiles.h"
#include "platform/win/registry/FileDescriptor.h"

namespace regstore {

using quorvel::os::FolderOf;
using quorvel::os::WriteAll;

namespace {

constexpr const char* kTemporarySuffix = "XXXXXX";

// "." + file name + "." + six characters: the names mkostemp gives our temporary files.
bool IsTemporaryName(std::string_view name) {
    const std::string prefix = std::string(".") + kHiveFileName + ".";
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
    for (const char c : name.substr(prefix.size())) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// A new file of exactly text, on disk before this returns; false if it exists already (errno
// EEXIST) or cannot be written whole, in which case nothing of it is left.
bool WriteNewFile(const std::string& path, std::string_view text) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) return false;
    if (WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0 && fd.Close()) return true;
    ::unlink(path.c_str());
    errno = EIO;
    return false;
}

// A replacement belongs to the owner of the file it replaces, so that a run as root does not lock
// the user out of the settings; a new file in someone else's folder goes to that folder's owner
// where this process may give it. The owner is insisted on, the group only where it can be kept.
bool GiveOwner(int fd, const HiveContents& old, int folderFd) {
    struct stat mine {};
    struct stat folder {};
    if (::fstat(fd, &mine) != 0) return false;
    if (!old.exists) {
        // Not insisted on: the folder was writable for us, so the file may well be ours.
        if (::fstat(folderFd, &folder) == 0 && folder.st_uid != mine.st_uid)
            (void)::fchown(fd, folder.st_uid, folder.st_gid);
        return true;
    }
    if (mine.st_uid == old.owner && mine.st_gid == old.group) return true;
    if (::fchown(fd, old.owner, old.group) == 0) return true;
    return mine.st_uid == old.owner || ::fchown(fd, old.owner, static_cast<gid_t>(-1)) == 0;
}

}  // namespace

void RemoveStaleTemporaries(int folderFd) {
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* folder = ::fdopendir(listFd);
    if (!folder) {
        ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        if (!IsTemporaryName(entry->d_name)) continue;
        struct stat info {};
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(folder);
}

// A hard link first: nothing is copied, so neither a full disk nor a large file costs anything,
// and no part of a copy can be left behind. A file system without links gets a copy of what was
// read (none for a file too large to have been read).
std::string KeepAside(const HiveContents& old) {
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = old.path + ".bad." + stamp;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (::link(old.path.c_str(), name.c_str()) == 0) return name;
        if (errno == EEXIST) continue;
        if (old.tooLarge) break;
        if (WriteNewFile(name, old.text)) return name;
        if (errno != EEXIST) break;
    }
    return {};
}

LSTATUS ReplaceFile(const HiveContents& old, int folderFd, std::string_view text, bool& renamed) {
    renamed = false;
    std::string temporary = FolderOf(old.path) + "/." + kHiveFileName + "." + kTemporarySuffix;
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) return ERROR_ACCESS_DENIED;
    const bool written = ::fchmod(fd.get(), 0600) == 0 && GiveOwner(fd.get(), old, folderFd) &&
                         WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0 && fd.Close() &&
                         ::rename(temporary.c_str(), old.path.c_str()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
        return ERROR_WRITE_FAULT;
    }
    renamed = true;
    // The rename itself is durable only once the folder is.
    return ::fsync(folderFd) == 0 ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

}  // namespace regstore

#include "platform/win/registry/HiveWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include <memory>

#include "platform/os/File.h"
#include "platform/os/PrivateFiles.h"

namespace quorvel::registry {

using quorvel::os::File;
using quorvel::os::FolderOf;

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
    File file = File::Open(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (!file.IsOpen()) return false;
    if (file.WriteAll(text) && file.Sync() && file.Close()) return true;
    ::unlink(path.c_str());
    errno = EIO;
    return false;
}

// A replacement belongs to the owner of the file it replaces, so that a run as root does not lock
// the user out of the settings; a new file in someone else's folder goes to that folder's owner
// where this process may give it. The owner is insisted on, the group only where it can be kept.
bool GiveOwner(int fd, const HiveContents& old, const File& folderFile) {
    struct stat mine {};
    struct stat folder {};
    if (::fstat(fd, &mine) != 0) return false;
    if (!old.exists) {
        // Not insisted on: the folder was writable for us, so the file may well be ours.
        if (::fstat(folderFile.Descriptor(), &folder) == 0 && folder.st_uid != mine.st_uid)
            (void)::fchown(fd, folder.st_uid, folder.st_gid);
        return true;
    }
    if (mine.st_uid == old.owner && mine.st_gid == old.group) return true;
    if (::fchown(fd, old.owner, old.group) == 0) return true;
    return mine.st_uid == old.owner || ::fchown(fd, old.owner, static_cast<gid_t>(-1)) == 0;
}

}  // namespace

void RemoveStaleTemporaries(const File& folderFile) {
    const int folderFd = folderFile.Descriptor();
    // A descriptor of its own for the listing, which closes it: the folder's must stay open, as it
    // holds the lock.
    File listing = File::Adopt(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.IsOpen()) return;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::fdopendir(listing.Descriptor()), &::closedir);
    if (!folder) return;
    // The listing closes the descriptor from here on.
    listing.Release();
    while (const dirent* entry = ::readdir(folder.get())) {
        if (!IsTemporaryName(entry->d_name)) continue;
        struct stat info {};
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(folderFd, entry->d_name, 0);
    }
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

LSTATUS ReplaceFile(const HiveContents& old, const File& folderFile, std::string_view text, bool& renamed) {
    renamed = false;
    std::string temporary = FolderOf(old.path) + "/." + kHiveFileName + "." + kTemporarySuffix;
    File file = File::CreateTemporary(temporary);
    if (!file.IsOpen()) return ERROR_ACCESS_DENIED;
    const bool written = ::fchmod(file.Descriptor(), 0600) == 0 &&
                         GiveOwner(file.Descriptor(), old, folderFile) && file.WriteAll(text) &&
                         file.Sync() && file.Close() && ::rename(temporary.c_str(), old.path.c_str()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
        return ERROR_WRITE_FAULT;
    }
    renamed = true;
    // The rename itself is durable only once the folder is.
    return folderFile.Sync() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

}  // namespace quorvel::registry

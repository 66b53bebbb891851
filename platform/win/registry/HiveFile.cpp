#include "platform/win/registry/HiveFile.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/os/File.h"
#include "platform/os/PrivateFiles.h"
#include "platform/os/UserFolders.h"
#include "platform/win/registry/HiveWrite.h"

namespace quorvel::registry {

using quorvel::os::File;
using quorvel::os::FolderOf;
using quorvel::os::MakePrivateFolders;

namespace {

constexpr const char* kFolderName = "quorvel";
constexpr int kMaxLinkHops = 40;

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

// Reads at most kMaxHiveSize bytes: a larger file is marked and left unread.
LSTATUS ReadWholeFile(HiveContents& hive) {
    const File file = File::OpenForReading(hive.path);
    if (!file.IsOpen()) return errno == ENOENT || errno == ENOTDIR ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    struct stat info {};
    if (::fstat(file.Descriptor(), &info) != 0) return ERROR_ACCESS_DENIED;
    hive.exists = true;
    hive.owner = info.st_uid;
    hive.group = info.st_gid;
    if (static_cast<std::size_t>(info.st_size) > kMaxHiveSize) {
        hive.tooLarge = true;
        return ERROR_SUCCESS;
    }
    hive.text.reserve(static_cast<std::size_t>(info.st_size));
    if (file.ReadAll(hive.text, kMaxHiveSize)) return ERROR_SUCCESS;
    if (errno != EFBIG) return ERROR_READ_FAULT;
    // It grew while we read.
    hive.text = std::string();
    hive.tooLarge = true;
    return ERROR_SUCCESS;
}

void SayKeptAside(const HiveContents& hive, const std::string& kept) {
    if (hive.tooLarge) {
        std::fprintf(stderr,
                     "registry: %s is larger than %zu KiB and was not read; the old file is kept as %s\n",
                     hive.path.c_str(), kMaxHiveSize / 1024, kept.c_str());
    } else {
        std::fprintf(stderr, "registry: %s could not be read in full; the old file is kept as %s\n",
                     hive.path.c_str(), kept.c_str());
    }
}

}  // namespace

std::string HivePath() { return quorvel::os::ConfigHome() + "/" + kFolderName + "/" + kHiveFileName; }

LSTATUS ReadHive(HiveContents& hive) {
    hive = HiveContents{};
    hive.path = FollowLinks(HivePath());
    return ReadWholeFile(hive);
}

LSTATUS UpdateHive(const std::function<LSTATUS(quorvel::registry::RegDocument&)>& change) {
    const std::string ownPath = HivePath();
    if (!MakePrivateFolders(FolderOf(ownPath))) return ERROR_ACCESS_DENIED;
    HiveContents hive;
    hive.path = FollowLinks(ownPath);
    const std::string folder = FolderOf(hive.path);

    // Serialises read-change-write with other processes that change the hive the same way. Never
    // waits on a fifo put where the folder should be.
    const File folderFile = File::OpenFolder(folder);
    if (!folderFile.IsOpen()) return ERROR_ACCESS_DENIED;
    while (::flock(folderFile.Descriptor(), LOCK_EX) != 0) {
        if (errno != EINTR) return ERROR_ACCESS_DENIED;
    }
    if (!MayWrite(folder)) return ERROR_ACCESS_DENIED;
    if (const LSTATUS read = ReadWholeFile(hive); read != ERROR_SUCCESS) return read;
    if (hive.exists && !MayWrite(hive.path)) return ERROR_ACCESS_DENIED;

    quorvel::registry::RegDocument document = quorvel::registry::RegDocument::Parse(hive.text);
    if (const LSTATUS changed = change(document); changed != ERROR_SUCCESS) return changed;
    const std::string text = document.Serialize();

    RemoveStaleTemporaries(folderFile);
    std::string kept;
    if (hive.exists && (hive.tooLarge || document.Damaged())) {
        kept = KeepAside(hive);
        if (kept.empty()) return ERROR_WRITE_FAULT;
    }
    bool renamed = false;
    const LSTATUS replaced = ReplaceFile(hive, folderFile, text, renamed);
    if (!kept.empty() && renamed) {
        ::chmod(kept.c_str(), 0600);
        SayKeptAside(hive, kept);
    } else if (!kept.empty()) {
        // The old file is still in its place: a failed save leaves no second name behind.
        ::unlink(kept.c_str());
    }
    return replaced;
}

}  // namespace quorvel::registry

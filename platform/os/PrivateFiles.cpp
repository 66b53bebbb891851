#include "platform/os/PrivateFiles.h"

#include <sys/stat.h>

#include <cerrno>

namespace quorvel::os {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool MakePrivateFolders(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    const std::string parent = FolderOf(folder);
    if (parent != folder && !MakePrivateFolders(parent)) return false;
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    // Made by another process meanwhile, or in the way as something that is not a folder.
    return errno == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace quorvel::os

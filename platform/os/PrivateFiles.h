// Folder and file helpers for the files the program keeps for its user (settings, caches).
#pragma once

#include <string>

namespace quorvel::os {

// The folder that holds `path`: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);

// Creates the folder and any missing parent, each private to the user; true when it is a folder.
bool MakePrivateFolders(const std::string& folder);

}  // namespace quorvel::os

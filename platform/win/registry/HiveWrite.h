// The steps that put a new hive file in place of the old one; used by UpdateHive under the lock
// on the hive's folder.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/File.h"
#include "platform/win/RegistryApi.h"
#include "platform/win/registry/HiveFile.h"

namespace quorvel::registry {

inline constexpr const char* kHiveFileName = "HKEY_CURRENT_USER.reg";

// Removes the temporary files of writers that died before their rename. Only a writer that holds
// the folder's lock makes one, so under the lock none of them belongs to a live writer.
void RemoveStaleTemporaries(const quorvel::os::File& folder);

// Gives the old file, which cannot be used as it is, a second name beside it that is not taken
// yet; returns that name, or "" when it could not be kept.
std::string KeepAside(const HiveContents& old);

// Replaces old.path by a file of exactly text, in one step: a reader sees the old file or the new
// one, never a part. The new file belongs to the old file's owner. renamed tells whether the new
// file took the old one's place (it may have while the folder could not be made durable).
LSTATUS ReplaceFile(const HiveContents& old, const quorvel::os::File& folder, std::string_view text,
                    bool& renamed);

}  // namespace quorvel::registry

// The file that holds the current user's hive, and the one way it is changed.
//
// Where: $XDG_CONFIG_HOME/quorvel/HKEY_CURRENT_USER.reg, or ~/.config/... when the variable is
// unset or not an absolute path. When that name is a symbolic link, the file it points to is the
// hive (written in the target's folder, which must exist).
//
// Every change reads the file afresh under a lock on its folder, applies its changes to what it
// read, and replaces the file (temporary file in the same folder, fsync, rename, fsync of the
// folder). So when another process changes the file between two of our writes, its values are kept
// and only the values we write are ours: for one value the later writer wins, nothing else is
// undone. The values of one change reach the file together or not at all. Temporary files that a
// killed writer left behind are removed by the next one (a live writer holds the lock).
// The folder is created 0700, the file written 0600, owned by whoever owned the file it replaces
// (a run as root does not take the user's file). A file or folder without write permission is left
// alone (also for root), and so is a file that cannot be read. A file that could be read only in
// part, or that is larger than kMaxHiveSize (then read as empty), is first kept aside as
// "<name>.bad.<local time>" with one line on standard error.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

#include "platform/win/RegistryApi.h"
#include "platform/win/registry/RegDocument.h"

namespace quorvel::registry {

// Far beyond what a settings hive holds; a larger file is someone else's data, not ours to parse
// on every query.
constexpr std::size_t kMaxHiveSize = 1 << 20;

std::string HivePath();

struct HiveContents {
    std::string path;  // the file read, links followed
    bool exists = false;
    bool tooLarge = false;  // exists, but over kMaxHiveSize: text is left empty
    std::string text;
    uid_t owner = 0;  // of the file, when it exists
    gid_t group = 0;
};

// The hive as it is now; a missing file is an empty hive, not an error.
LSTATUS ReadHive(HiveContents& hive);

// Reads the hive afresh, lets change edit it and stores the result; nothing is stored when change
// returns an error or when any step fails.
LSTATUS UpdateHive(const std::function<LSTATUS(quorvel::registry::RegDocument&)>& change);

}  // namespace quorvel::registry

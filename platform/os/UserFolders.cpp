/*
 * Works out base folders from the environment on each call, keeping nothing: the named variable
 * wins, then $HOME, then, where the source allows, the password database.
 */
#include "platform/os/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace quorvel::os {
namespace {

// An empty variable counts as not set, since its first character is the terminator.
bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string HomeFolder(HomeSource source) {
    if (const char* home = std::getenv("HOME"); IsAbsolute(home)) return home;
    if (source == HomeSource::Environment) return {};
    const passwd* entry = ::getpwuid(::getuid());
    if (entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
    return "/";
}

std::string BaseFolder(const char* variable, std::string_view underHome, HomeSource source) {
    if (const char* value = std::getenv(variable); IsAbsolute(value)) return value;
    std::string home = HomeFolder(source);
    // Empty means "no home" only for Environment; with EnvironmentOrAccount an empty account entry
    // goes on and gives "/.config".
    if (home.empty() && source == HomeSource::Environment) return {};
    // "/" as the home folder gives "/.config", not "//.config".
    if (!home.ends_with('/')) home += '/';
    home.append(underHome);
    return home;
}

std::string ConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", ".config", HomeSource::EnvironmentOrAccount);
}

std::string CacheHome() { return BaseFolder("XDG_CACHE_HOME", ".cache", HomeSource::Environment); }

}  // namespace quorvel::os

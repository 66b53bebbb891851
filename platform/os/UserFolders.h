// The user's base folders for configuration and caches, after the freedesktop.org rules: the
// variable when it names an absolute folder (a relative one is ignored, as the rules say), else
// the default under the home folder.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::os {

// Where the home folder may come from when $HOME does not name an absolute folder.
enum class HomeSource {
    Environment,           // nowhere: no home folder then
    EnvironmentOrAccount,  // the user's entry in the password database, else "/"
};

// $HOME when it is an absolute path, else what `source` allows; empty when there is none.
std::string HomeFolder(HomeSource source);

// $variable when it is an absolute path, else `underHome` in the home folder; empty when there is
// no home folder either.
std::string BaseFolder(const char* variable, std::string_view underHome, HomeSource source);

// $XDG_CONFIG_HOME, else ~/.config: where the settings and the login entry live. The password
// database stands in for a missing $HOME, so the settings are found in a bare environment.
std::string ConfigHome();
// $XDG_CACHE_HOME, else $HOME/.cache; empty without either, and then nothing is cached: a cache
// is not worth writing somewhere the user would not look for it.
std::string CacheHome();

}  // namespace quorvel::os

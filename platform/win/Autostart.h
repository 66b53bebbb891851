// Starting the program at login: the desktop's autostart entry for it,
// $XDG_CONFIG_HOME/autostart/quorvel.desktop (by default under ~/.config), which session managers
// following the freedesktop.org autostart rules start at login.
#pragma once

#include <string>

// Where the entry lives for this user, following $XDG_CONFIG_HOME at every call.
std::string AutostartEntryPath();

// The entry's text for starting `program` (an absolute path); empty when the path cannot be
// written into an entry (a control character in it).
std::string AutostartEntryText(const std::string& program);

// Writes the entry for the running program's own file, replacing any earlier one in one step.
// False with a reason in `error` when it cannot.
bool EnableAutostart(std::string& error);

// Removes the entry; true also when there was none.
bool DisableAutostart(std::string& error);

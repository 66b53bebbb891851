// Starting the program at login: the desktop's autostart entry for it,
// $XDG_CONFIG_HOME/autostart/quorvel.desktop (by default under ~/.config), which session managers
// following the freedesktop.org autostart rules start at login.
#pragma once

#include <string>

// Where the entry lives for this user, following $XDG_CONFIG_HOME at every call.
std::string AutostartEntryPath();

// Why `program` (an absolute path) cannot be written into an entry that starts it: a byte that
// is not UTF-8, or a control character, which the entry's format cannot carry. Empty when it can.
std::string AutostartRefusal(const std::string& program);

// The entry's text for starting `program` (an absolute path); empty when AutostartRefusal names
// a reason.
std::string AutostartEntryText(const std::string& program);

// Writes the entry for the running program's own file, replacing any earlier one in one step.
// False with a reason in `error` when it cannot; `refused`, when given, then tells whether the
// program's path itself cannot go into an entry (nothing was touched) rather than the writing failed.
bool EnableAutostart(std::string& error, bool* refused = nullptr);

// Removes the entry; true also when there was none.
bool DisableAutostart(std::string& error);

// Text the program writes for its user outside its windows: --help, --version, the drive list
// and what is wrong with a command line.
#pragma once

#include <string>

enum class TOutputStream { Out, Error };

// Linux: standard output or standard error. Windows: the same when it leads somewhere (a file,
// a pipe, a console); a program without a console, started from Explorer or a shortcut, shows
// the text in a message box instead. Returns false when the text could not be written.
bool WriteProgramText(TOutputStream stream, const std::string& text);

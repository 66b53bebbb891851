// The program's text as a message box shows it: a proportional font and no terminal. What
// stdout writes for scripts and terminals is laid out for those; a box gets plain lines.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::user {

// Option tables (an option, two or more spaces, its description, continued on indented lines)
// become one line per option, "option: description"; a backslash the drive list escapes for
// scripts ("\134") is shown as the user writes it. Every other line is kept as it is.
std::string BoxText(std::string_view text);

}  // namespace quorvel::user

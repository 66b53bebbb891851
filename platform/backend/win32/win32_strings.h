// Text between the program's UTF-8 and what the Windows calls take; the toolkit's and the
// services' Windows files convert with these too.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::backend::win32 {

std::wstring utf16(std::string_view utf8);
// In the system's ANSI code page, for the calls that take nothing else; characters it lacks
// become '?'.
std::string ansi(std::string_view utf8);

}  // namespace quorvel::backend::win32

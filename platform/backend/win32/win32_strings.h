// Text between the program's UTF-8 and the UTF-16 of the Windows calls. Every Win32 boundary a
// path, a label or any user's text crosses goes through these: the "A" calls would pass it
// through the ANSI code page, which cannot hold most of the world's names.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::backend::win32 {

// Ill-formed UTF-8 becomes U+FFFD, as Windows converts it.
std::wstring utf16(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD, so the result is always valid UTF-8.
std::string utf8(std::wstring_view utf16);

}  // namespace quorvel::backend::win32

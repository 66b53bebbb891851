// What both font engines (FreeType's and GDI's) share about the faces a font asks for: names
// that match whatever their case, and the characters that stand in for a missing symbol font.
#pragma once

#include <string>

namespace quorvel::fonts {

// A face name in lower case: fontconfig and GDI both match family names without regard to case.
std::string Lower(std::string text);

// A symbol font that is not installed is drawn with these Unicode characters instead.
char32_t SymbolToUnicode(char32_t ch);

}  // namespace quorvel::fonts

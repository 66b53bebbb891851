/*
 * Folds names byte by byte and maps three symbol-font letters to Unicode characters.
 */
#include "platform/vcl/graphics/FaceNames.h"

#include <algorithm>
#include <cctype>

namespace quorvel::fonts {

std::string Lower(std::string text) {
    // Taking unsigned char keeps bytes above 127 from reaching std::tolower as negative values,
    // which is undefined.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

char32_t SymbolToUnicode(char32_t ch) {
    switch (ch) {
    case U'J': return 0x263A;   // smiling face
    case U'K': return 0x1F610;  // neutral face
    case U'L': return 0x2639;   // frowning face
    default: return ch;
    }
}

}  // namespace quorvel::fonts

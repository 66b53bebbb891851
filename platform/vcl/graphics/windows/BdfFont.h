// Bitmap fonts in the BDF format, which GDI cannot load: the program's own fonts may come in it
// (the test font does), and they must draw the same on Windows as on Linux.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/vcl/graphics/FontEngine.h"

namespace quorvel::fonts {

struct BdfFont {
    std::string family;
    int ascent = 0;
    int descent = 0;
    std::map<char32_t, Glyph> glyphs;
};

// nullptr when the file cannot be read or is not a BDF font.
std::unique_ptr<BdfFont> LoadBdfFont(const std::string& path);

}  // namespace quorvel::fonts

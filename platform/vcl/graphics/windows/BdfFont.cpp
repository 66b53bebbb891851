/*
 * Reads a BDF bitmap font, a line-based text format, into a family name, metrics and a map of
 * glyphs by character code. LoadBdfFont takes the first word of a line as its key and gathers
 * values in one working glyph, which ENDCHAR stores. BBX has to come before BITMAP, because it
 * sets the size of the coverage buffer. A bitmap digit that is not hex makes ReadRow throw, and
 * the whole font is then given up.
 */
#include "platform/vcl/graphics/windows/BdfFont.h"

#include <fstream>
#include <sstream>

namespace quorvel::fonts {
namespace {

// The text of a property value, without the quotes a string value carries.
std::string Unquoted(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// One row of a glyph's bitmap: hex digits, the leftmost pixel in the highest bit.
void ReadRow(const std::string& hex, int width, std::uint8_t* coverage) {
    for (int x = 0; x < width; ++x) {
        // Each digit holds four pixels: x = 5 is in digit 1, under the mask 8 >> 1 = 4. A row with
        // too few digits leaves its remaining pixels at zero.
        const std::size_t digit = static_cast<std::size_t>(x / 4);
        if (digit >= hex.size()) return;
        const int nibble = std::stoi(hex.substr(digit, 1), nullptr, 16);
        if (nibble & (8 >> (x % 4))) coverage[x] = 255;
    }
}

}  // namespace

std::unique_ptr<BdfFont> LoadBdfFont(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line) || line.rfind("STARTFONT", 0) != 0) return nullptr;
    auto font = std::make_unique<BdfFont>();
    char32_t encoding = 0;
    Glyph glyph;
    try {
        while (std::getline(file, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::istringstream words(line);
            std::string key;
            words >> key;
            if (key == "FAMILY_NAME") {
                std::string rest;
                std::getline(words >> std::ws, rest);
                font->family = Unquoted(rest);
            } else if (key == "FONT_ASCENT") {
                words >> font->ascent;
            } else if (key == "FONT_DESCENT") {
                words >> font->descent;
            } else if (key == "STARTCHAR") {
                glyph = Glyph{};
            } else if (key == "ENCODING") {
                long code = 0;
                words >> code;
                // An ENCODING of -1 becomes 0xFFFFFFFF, a key beyond every Unicode character.
                encoding = static_cast<char32_t>(code);
            } else if (key == "DWIDTH") {
                words >> glyph.advance;
            } else if (key == "BBX") {
                int xOffset = 0, yOffset = 0;
                words >> glyph.width >> glyph.rows >> xOffset >> yOffset;
                glyph.left = xOffset;
                // The offset runs from the baseline to the box's bottom edge, so 16 rows at offset
                // -4 put the top 12 above the baseline.
                glyph.top = yOffset + glyph.rows;
            } else if (key == "BITMAP") {
                glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.rows, 0);
                for (int y = 0; y < glyph.rows && std::getline(file, line); ++y)
                    ReadRow(line, glyph.width,
                            glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width);
            } else if (key == "ENDCHAR") {
                font->glyphs[encoding] = glyph;
            }
        }
    } catch (const std::exception&) {
        return nullptr;  // a malformed number
    }
    if (font->family.empty() || font->glyphs.empty()) return nullptr;
    return font;
}

}  // namespace quorvel::fonts

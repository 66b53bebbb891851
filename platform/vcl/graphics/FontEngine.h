// Faces and glyphs behind the canvas's text: fontconfig picks a face for a TFont, FreeType
// renders its glyphs, and both faces and glyphs are cached for the life of the process, since
// the same few texts are drawn twice a second. Both answers are also kept in files between runs
// (FontMatchCache.h, GlyphCache.h), so a normal start needs neither fontconfig nor FreeType.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/vcl/Graphics.h"

namespace quorvel::fonts {

// One rendered glyph: coverage 0..255 per pixel, placed relative to the pen on the baseline.
struct Glyph {
    int left = 0;  // from the pen position to the bitmap's left column
    int top = 0;   // from the baseline up to the bitmap's top row
    int width = 0;
    int rows = 0;
    int advance = 0;  // whole pixels
    std::vector<std::uint8_t> coverage;
};

class FaceInstance;

// What a TFont resolves to: the face that draws it and how characters map into it.
struct ResolvedFont {
    FaceInstance* face = nullptr;  // nullptr when no face at all could be loaded
    bool symbolToUnicode = false;  // a symbol font stood in for by Unicode characters
    int ascent = 0;                // baseline below the cell's top, whole pixels
    int cellHeight = 0;
    int pixelHeight = 0;
    bool bold = false;
    // Glyphs already looked up by character (nullptr: not yet); filled by GlyphFor.
    mutable std::array<const Glyph*, 128> ascii{};
    mutable std::unordered_map<char32_t, const Glyph*> others;
};

// Looks up (and caches) the font for a description. Never throws for a missing face.
const ResolvedFont& Resolve(const TFont& font);
// The same face as Resolve(font) renders, at `scale` times its pixel height (rounded): text on a
// scaled surface is drawn by the font engine at the device's resolution, never enlarged.
const ResolvedFont& Resolve(const TFont& font, quorvel::user::Scale scale);

// The glyph for one character of a resolved font, falling back to another face that has the
// character; nullptr when nothing can draw it.
const Glyph* GlyphFor(const ResolvedFont& font, char32_t ch);

// Throws EOutOfResources when no face at all can be loaded.
void CheckSetup();

void AddApplicationFont(const std::string& path);

// Decodes UTF-8; malformed bytes come out as U+FFFD each.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace quorvel::fonts

// One GDI font at one size, with plain C++ types only: the toolkit's headers declare Windows
// names of their own, so only GdiFont.cpp sees <windows.h>.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::fonts::gdi {

struct FontRequest {
    std::string face;  // empty: the system's default face
    int height = 13;   // positive: the cell's height; negative: the characters' height (GDI's rule)
    bool bold = false;
    bool italic = false;
    bool symbolCharset = false;
};

// Coverage 0..255 per pixel, placed relative to the pen on the baseline.
struct GlyphBitmap {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;
};

class NativeFont {
public:
    // nullptr when GDI makes no font at all.
    static std::unique_ptr<NativeFont> Create(const FontRequest& request);
    ~NativeFont();
    NativeFont(const NativeFont&) = delete;
    NativeFont& operator=(const NativeFont&) = delete;

    // The face GDI chose, which differs from the request's when that face is not installed.
    const std::string& FaceName() const;
    int Ascent() const;
    int CellHeight() const;
    // Whether the face itself has a glyph for the character (no substitution by GDI).
    bool Has(char32_t ch) const;
    // The advance of a text in whole pixels, as GDI lays it out.
    int Advance(std::u32string_view text) const;
    // The character as GDI draws it: grey anti-aliased coverage, cut to its ink.
    GlyphBitmap Render(char32_t ch) const;

private:
    struct Native;
    explicit NativeFont(std::unique_ptr<Native> native);
    std::unique_ptr<Native> native_;
};

// Whether GDI has any font to draw with, without loading one: the first font GDI realises reads
// the whole font list, which a second instance, ending at once, must not wait for.
bool SystemHasFonts();

// A font file for this process only; false when GDI refuses it.
bool AddPrivateFontFile(const std::string& path);

}  // namespace quorvel::fonts::gdi

// TCanvas text: measuring and drawing UTF-8 strings in the canvas font.
#include <limits>

#include "platform/vcl/graphics/FontEngine.h"
#include "platform/vcl/graphics/Raster.h"

using quorvel::raster::i64;

namespace {

int MeasureText(const quorvel::fonts::ResolvedFont& font, const std::u32string& text) {
    i64 width = 0;
    for (char32_t ch : text) {
        if (const quorvel::fonts::Glyph* glyph = quorvel::fonts::GlyphFor(font, ch)) width += glyph->advance;
    }
    return static_cast<int>(std::min<i64>(width, std::numeric_limits<int>::max()));
}

// Blends one glyph's coverage in `pixel` onto the surface, inside `clip` (surface coordinates).
void DrawGlyph(const TSurface& s, const TRect& clip, const quorvel::fonts::Glyph& glyph, i64 left, i64 top,
               std::uint32_t pixel) {
    const TRect visible = quorvel::raster::ClipRect(clip, left, top, left + glyph.width, top + glyph.rows);
    for (int y = visible.Top; y < visible.Bottom; ++y) {
        const std::uint8_t* coverage = glyph.coverage.data() + (y - top) * glyph.width - left;
        std::uint32_t* row = quorvel::raster::PixelAt(s, 0, y);
        for (int x = visible.Left; x < visible.Right; ++x) {
            if (coverage[x] != 0) row[x] = quorvel::raster::Blend(row[x], pixel, coverage[x]);
        }
    }
}

// Draws the glyphs of text with the cell's top-left corner at surface position (x, y). The glyphs
// come from `font`, resolved for the surface's scale; each one starts on the device pixel of the
// surface position where the unscaled `layout` font puts it, so a text takes the room TextWidth
// gave it at any scale (the rounded advances of the larger font would add up to a different
// width). At a whole scale the baseline is the larger font's own; at a fractional one it is the
// device row of the unscaled baseline, which a whole scale's rounding need not agree with.
void DrawText(const TSurface& s, const TRect& clip, const quorvel::fonts::ResolvedFont& layout,
              const quorvel::fonts::ResolvedFont& font, TFontStyles style, i64 x, i64 y,
              const std::u32string& text, std::uint32_t pixel) {
    if (clip.IsEmpty()) return;
    const i64 top = quorvel::raster::DeviceY(s, y);
    const i64 baseline =
        s.scale.IsWhole() ? top + font.ascent : quorvel::raster::DeviceY(s, y + layout.ascent);
    const i64 thickness = s.scale.Length(1);
    const bool scaled = &layout != &font;
    i64 advanced = 0;  // surface pixels, in the layout font
    i64 pen = quorvel::raster::DeviceX(s, x);
    for (char32_t ch : text) {
        if (pen >= clip.Right) break;
        const quorvel::fonts::Glyph* glyph = quorvel::fonts::GlyphFor(font, ch);
        const quorvel::fonts::Glyph* place = scaled ? quorvel::fonts::GlyphFor(layout, ch) : glyph;
        if (glyph != nullptr) DrawGlyph(s, clip, *glyph, pen + glyph->left, baseline - glyph->top, pixel);
        if (place != nullptr) {
            advanced += place->advance;
            pen = quorvel::raster::DeviceX(s, x + advanced);
        }
    }
    // Decorations one surface pixel thick: underline just below the baseline, strike-out through
    // the middle of the lower-case letters.
    const i64 left = quorvel::raster::DeviceX(s, x);
    if ((style & fsUnderline) != 0)
        quorvel::raster::FillArea(
            s, quorvel::raster::ClipRect(clip, left, baseline + thickness, pen, baseline + 2 * thickness),
            pixel);
    if ((style & fsStrikeOut) != 0) {
        const i64 middle = baseline - font.ascent / 3;
        quorvel::raster::FillArea(s, quorvel::raster::ClipRect(clip, left, middle, pen, middle + thickness),
                                  pixel);
    }
}

}  // namespace

int TCanvas::TextWidth(const std::string& text) {
    return MeasureText(quorvel::fonts::Resolve(font_), quorvel::fonts::DecodeUtf8(text));
}

int TCanvas::TextHeight(const std::string&) { return quorvel::fonts::Resolve(font_).cellHeight; }

// Sizes and positions stay those of the unscaled font, so that layouts do not move with the scale;
// only the glyphs come from the font at the surface's resolution.
void TCanvas::TextOut(int x, int y, const std::string& text) {
    const quorvel::fonts::ResolvedFont& font = quorvel::fonts::Resolve(font_);
    const std::u32string chars = quorvel::fonts::DecodeUtf8(text);
    const int width = MeasureText(font, chars);
    const TRect area = quorvel::raster::WritableArea(surface_);
    const i64 left = i64{x} + surface_.origin.X;
    const i64 top = i64{y} + surface_.origin.Y;
    if (brush_.Style != bsClear)
        quorvel::raster::FillArea(
            surface_,
            quorvel::raster::ScaledClipRect(surface_, area, left, top, left + width, top + font.cellHeight),
            ColorToPixel(brush_.Color));
    DrawText(surface_, area, font, quorvel::fonts::Resolve(font_, surface_.scale), font_.Style(), left, top,
             chars, ColorToPixel(font_.Color()));
    penPos_ = TPoint{static_cast<int>(std::min<i64>(i64{x} + width, std::numeric_limits<int>::max())), y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
    const TRect clip = quorvel::raster::CanvasToSurface(surface_, rect);
    if (clip.IsEmpty()) return;
    if (brush_.Style != bsClear) quorvel::raster::FillArea(surface_, clip, ColorToPixel(brush_.Color));
    DrawText(surface_, clip, quorvel::fonts::Resolve(font_), quorvel::fonts::Resolve(font_, surface_.scale),
             font_.Style(), i64{x} + surface_.origin.X, i64{y} + surface_.origin.Y,
             quorvel::fonts::DecodeUtf8(text), ColorToPixel(font_.Color()));
}

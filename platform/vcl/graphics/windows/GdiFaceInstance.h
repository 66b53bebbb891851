// The font engine's face on Windows: one GDI font at one size, its glyphs cached by character, or
// one of the program's own bitmap fonts.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/vcl/graphics/FontEngine.h"
#include "platform/vcl/graphics/windows/BdfFont.h"
#include "platform/vcl/graphics/windows/GdiFont.h"

namespace quorvel::fonts {

class FaceInstance {
public:
    explicit FaceInstance(std::unique_ptr<gdi::NativeFont> font) : font_(std::move(font)) {}
    // A bitmap font has its one size, whatever is asked for.
    explicit FaceInstance(const BdfFont& bitmap) : bitmap_(&bitmap) {}

    // The glyph for a character, or nullptr when the face has none for it.
    const Glyph* GlyphForChar(char32_t ch);
    // What the face draws for a character it lacks.
    const Glyph& MissingGlyph(char32_t ch);

    int Ascent() const { return bitmap_ ? bitmap_->ascent : font_->Ascent(); }
    int CellHeight() const { return bitmap_ ? bitmap_->ascent + bitmap_->descent : font_->CellHeight(); }
    const std::string& FamilyName() const { return bitmap_ ? bitmap_->family : font_->FaceName(); }

private:
    const Glyph& Rendered(char32_t ch);

    std::unique_ptr<gdi::NativeFont> font_;
    const BdfFont* bitmap_ = nullptr;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace quorvel::fonts

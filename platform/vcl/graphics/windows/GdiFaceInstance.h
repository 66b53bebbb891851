// The font engine's face on Windows: one GDI font at one size, its glyphs cached by character.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/vcl/graphics/FontEngine.h"
#include "platform/vcl/graphics/windows/GdiFont.h"

namespace fonts {

class FaceInstance {
public:
    explicit FaceInstance(std::unique_ptr<gdi::NativeFont> font) : font_(std::move(font)) {}

    // The glyph for a character, or nullptr when the face has none for it.
    const Glyph* GlyphForChar(char32_t ch);
    // What the face draws for a character it lacks.
    const Glyph& MissingGlyph(char32_t ch);

    int Ascent() const { return font_->Ascent(); }
    int CellHeight() const { return font_->CellHeight(); }
    const std::string& FamilyName() const { return font_->FaceName(); }

private:
    const Glyph& Rendered(char32_t ch);

    std::unique_ptr<gdi::NativeFont> font_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace fonts

// One FreeType face opened at one pixel size, with its rendered glyphs cached by glyph index.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/vcl/graphics/FontEngine.h"

namespace fonts {

class FaceInstance {
public:
    // Opens a face that reads its file on demand instead of mapping all of it: only the tables
    // and glyphs FreeType actually reads take memory.
    static FT_Error OpenFace(FT_Library library, const std::string& path, int index, FT_Face* face);
    // nullptr when the file cannot be opened or sized.
    static std::unique_ptr<FaceInstance> Open(FT_Library library, const std::string& path, int index,
                                              int pixelHeight, bool embolden);
    ~FaceInstance();
    FaceInstance(const FaceInstance&) = delete;
    FaceInstance& operator=(const FaceInstance&) = delete;

    // The glyph for a character, or nullptr when the face has none for it.
    const Glyph* GlyphForChar(char32_t ch);
    // The face's own "missing character" glyph.
    const Glyph& MissingGlyph() { return GlyphByIndex(0); }

    int Ascent() const { return ascent_; }
    int CellHeight() const { return cellHeight_; }
    std::string FamilyName() const;
    std::string StyleName() const;

private:
    explicit FaceInstance(FT_Face face, bool embolden);
    const Glyph& GlyphByIndex(unsigned index);
    unsigned IndexOf(char32_t ch) const;

    FT_Face face_;
    bool embolden_;
    bool symbolEncoding_ = false;  // only a symbol charmap: characters live at U+F000 + code
    int ascent_ = 0;
    int cellHeight_ = 0;
    std::unordered_map<unsigned, Glyph> glyphs_;
};

}  // namespace fonts

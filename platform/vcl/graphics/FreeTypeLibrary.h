// FreeType behind a small door: it is opened the first time a face must really be read. A start
// that draws from the glyph cache then never maps it, nor the compression libraries it brings.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <memory>
#include <string>

namespace quorvel::fonts {

// FreeType's entry points, typed from its own header so that a changed prototype fails to build.
struct FreeType {
    decltype(&FT_Init_FreeType) InitFreeType;
    decltype(&FT_Done_FreeType) DoneFreeType;
    decltype(&FT_Open_Face) OpenFace;
    decltype(&FT_Done_Face) DoneFace;
    decltype(&FT_Set_Pixel_Sizes) SetPixelSizes;
    decltype(&FT_Select_Size) SelectSize;
    decltype(&FT_Select_Charmap) SelectCharmap;
    decltype(&FT_Get_Char_Index) GetCharIndex;
    decltype(&FT_Load_Glyph) LoadGlyph;
    decltype(&FT_Render_Glyph) RenderGlyph;
    decltype(&FT_GlyphSlot_Embolden) GlyphSlotEmbolden;
    // The file it was loaded from, which stands for the renderer in the glyph cache.
    std::string file;
};

// Opens `library` and binds every entry point; nullptr, with the reason in `error`, when it
// cannot be opened or lacks one.
std::unique_ptr<const FreeType> BindFreeType(const char* library, std::string* error = nullptr);

// The system's FreeType, opened on the first call and kept for the life of the process (faces
// may be closed as late as the exit); nullptr when it cannot be opened.
const FreeType* LoadFreeType();

}  // namespace quorvel::fonts

/*
 * Opens FreeType at run time and fills a table of its functions, through which callers reach the
 * library without linking to it.
 */
#include "platform/vcl/graphics/FreeTypeLibrary.h"

#include "platform/os/SharedLibrary.h"

namespace quorvel::fonts {

std::unique_ptr<const FreeType> BindFreeType(const char* library, std::string* error) {
    void* handle = os::openLibrary(library, RTLD_NOW, error);
    if (handle == nullptr) return nullptr;
    auto api = std::make_unique<FreeType>();
    std::string missing;
    os::bindEntry(handle, "FT_Init_FreeType", api->InitFreeType, missing);
    os::bindEntry(handle, "FT_Done_FreeType", api->DoneFreeType, missing);
    os::bindEntry(handle, "FT_Open_Face", api->OpenFace, missing);
    os::bindEntry(handle, "FT_Done_Face", api->DoneFace, missing);
    os::bindEntry(handle, "FT_Set_Pixel_Sizes", api->SetPixelSizes, missing);
    os::bindEntry(handle, "FT_Select_Size", api->SelectSize, missing);
    os::bindEntry(handle, "FT_Select_Charmap", api->SelectCharmap, missing);
    os::bindEntry(handle, "FT_Get_Char_Index", api->GetCharIndex, missing);
    os::bindEntry(handle, "FT_Load_Glyph", api->LoadGlyph, missing);
    os::bindEntry(handle, "FT_Render_Glyph", api->RenderGlyph, missing);
    os::bindEntry(handle, "FT_GlyphSlot_Embolden", api->GlyphSlotEmbolden, missing);
    // One missing entry point fails the whole binding, so callers never get a table with gaps.
    if (!os::entriesComplete(handle, missing, library, error)) return nullptr;
    api->file = os::libraryFile(handle, library);
    return api;
}

const FreeType* LoadFreeType() {
    // The static runs the binding once, even with several threads calling, and a failure is kept
    // as well: later calls return nullptr without another try. release() gives up ownership so
    // that the table is not destroyed at exit.
    static const FreeType* const api = BindFreeType("libfreetype.so.6").release();
    return api;
}

}  // namespace quorvel::fonts

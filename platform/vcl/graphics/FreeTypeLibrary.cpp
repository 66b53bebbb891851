#include "platform/vcl/graphics/FreeTypeLibrary.h"

#include "platform/vcl/graphics/SharedLibrary.h"

namespace quorvel::fonts {

std::unique_ptr<const FreeType> BindFreeType(const char* library, std::string* error) {
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        if (error) *error = why ? why : "cannot be opened";
        return nullptr;
    }
    auto api = std::make_unique<FreeType>();
    const char* missing = nullptr;
    const auto bind = [&](const char* name, auto& slot) {
        if (!Bind(handle, name, slot) && missing == nullptr) missing = name;
    };
    bind("FT_Init_FreeType", api->InitFreeType);
    bind("FT_Done_FreeType", api->DoneFreeType);
    bind("FT_Open_Face", api->OpenFace);
    bind("FT_Done_Face", api->DoneFace);
    bind("FT_Set_Pixel_Sizes", api->SetPixelSizes);
    bind("FT_Select_Size", api->SelectSize);
    bind("FT_Select_Charmap", api->SelectCharmap);
    bind("FT_Get_Char_Index", api->GetCharIndex);
    bind("FT_Load_Glyph", api->LoadGlyph);
    bind("FT_Render_Glyph", api->RenderGlyph);
    bind("FT_GlyphSlot_Embolden", api->GlyphSlotEmbolden);
    if (missing != nullptr) {
        ::dlclose(handle);
        if (error) *error = std::string("no ") + missing + " in " + library;
        return nullptr;
    }
    api->file = LibraryFile(handle, library);
    return api;
}

const FreeType* LoadFreeType() {
    static const FreeType* const api = BindFreeType("libfreetype.so.6").release();
    return api;
}

}  // namespace quorvel::fonts

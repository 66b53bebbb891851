// One FreeType face at one pixel size, with its rendered glyphs kept for the life of the process.
// A face known to the glyph cache is opened only when a character the cache lacks is drawn.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/vcl/graphics/FontEngine.h"
#include "platform/vcl/graphics/FreeTypeLibrary.h"
#include "platform/vcl/graphics/GlyphCache.h"

namespace quorvel::fonts {

class FaceInstance {
public:
    // Opens a face that reads its file on demand instead of mapping all of it: only the tables
    // and glyphs FreeType actually reads take memory.
    static FT_Error OpenFace(FT_Library library, const std::string& path, int index, FT_Face* face);
    // nullptr when the file cannot be opened or sized.
    static std::unique_ptr<FaceInstance> Open(FT_Library library, const std::string& path, int index,
                                              int pixelHeight, bool embolden);
    // The same through the glyph cache: from the cache alone when it knows the face, else opened
    // with the library `library` gives (nullptr: none) and entered into the cache.
    static std::unique_ptr<FaceInstance> Open(const std::function<FT_Library()>& library, GlyphCache& cache,
                                              const FaceKey& key);
    ~FaceInstance();
    FaceInstance(const FaceInstance&) = delete;
    FaceInstance& operator=(const FaceInstance&) = delete;

    // The glyph for a character, or nullptr when the face has none for it.
    const Glyph* GlyphForChar(char32_t ch);
    // The face's own "missing character" glyph.
    const Glyph& MissingGlyph();

    int Ascent() const { return ascent_; }
    int CellHeight() const { return cellHeight_; }
    std::string FamilyName() const;
    std::string StyleName() const;

private:
    FaceInstance() = default;
    explicit FaceInstance(FT_Face face, bool embolden);
    void Adopt(FT_Face face, bool embolden);
    bool EnsureFace();
    const Glyph* CachedGlyph(char32_t key, unsigned index);
    const Glyph& GlyphByIndex(unsigned index);
    bool Render(unsigned index, Glyph& glyph);
    unsigned IndexOf(char32_t ch) const;

    FT_Face face_ = nullptr;  // nullptr while the glyph cache answers alone
    bool embolden_ = false;
    // Through the glyph cache: where the face is opened from, and its entry.
    std::function<FT_Library()> library_;
    FaceKey key_;
    GlyphCache* cache_ = nullptr;
    CachedFace* cached_ = nullptr;
    bool openFailed_ = false;
    bool symbolEncoding_ = false;  // only a symbol charmap: characters live at U+F000 + code
    int ascent_ = 0;
    int cellHeight_ = 0;
    std::unordered_map<unsigned, Glyph> glyphs_;
};

}  // namespace quorvel::fonts

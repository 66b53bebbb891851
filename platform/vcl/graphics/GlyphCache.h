// Rendered glyphs and face metrics kept in a small file between runs, so that a normal start
// draws its few dozen characters without opening a face or running the font renderer at all.
// A face's entries hold while its file stats the same and the renderer that drew them is unchanged.
#pragma once

#include <compare>
#include <map>
#include <optional>
#include <string>

#include "platform/vcl/graphics/FontEngine.h"
#include "platform/vcl/graphics/FontMatchCache.h"

namespace quorvel::fonts {

// One face file opened at one pixel size.
struct FaceKey {
    std::string path;
    int index = 0;
    int pixelHeight = 0;
    bool embolden = false;
    auto operator<=>(const FaceKey&) const = default;
};

// What a face drew: its metrics, and its glyphs by character (empty: the face has none for it).
struct CachedFace {
    static constexpr char32_t kMissingGlyph = 0xFFFFFFFF;  // the face's own "no such character" glyph
    int ascent = 0;
    int cellHeight = 0;
    std::map<char32_t, std::optional<Glyph>> glyphs;
};

// The glyph cache file's place in the cache folder: glyphs.
std::string DefaultGlyphCachePath();

class GlyphCache {
public:
    // `renderer` stands for the code that renders: a new one draws differently. Without it, the
    // renderer is taken from the file, as long as the library file it names stats the same, and
    // told later with SetRenderer when the renderer is started.
    explicit GlyphCache(std::string path, PathStamp renderer = {})
        : path_(std::move(path)), renderer_(std::move(renderer)) {}

    // Reads the file; a file that is not ours, not whole or made by another renderer counts as empty.
    bool Load();
    // The renderer now started. Entries read from the file keep the renderer that drew them,
    // which is unchanged on disk; a cache with no renderer yet takes this one.
    void SetRenderer(const PathStamp& renderer);
    // The face as cached, or nullptr when unknown or its file has changed since.
    CachedFace* Find(const FaceKey& key);
    // A new entry for a face just opened, stamped with its file as it is now.
    CachedFace& Add(const FaceKey& key, int ascent, int cellHeight);
    // Something was added to an entry since the last save.
    void Changed() { changed_ = true; }
    // Writes the file if anything changed and the renderer is known; false when it cannot be written.
    bool Save();

private:
    struct Entry {
        PathStamp file;
        CachedFace face;
        bool checked = false;  // the file was found unchanged in this process
    };
    bool Parse(const std::string& bytes);

    std::string path_;
    PathStamp renderer_;
    std::map<FaceKey, Entry> entries_;
    bool changed_ = false;
};

}  // namespace quorvel::fonts

/*
 * Keeps drawn glyphs and face metrics in memory by face and size, and reads and writes them as one
 * flat binary file. Load checks the file's renderer and takes the contents whole or not at all,
 * while each face's font file is checked only when Find first asks for it. Faces not found are put
 * in with Add, and Save rewrites the file if something changed. Writer and Reader must agree on
 * the order of the fields, as nothing in the file names them.
 */
#include "platform/vcl/graphics/GlyphCache.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace quorvel::fonts {
namespace {

// The number goes up whenever our own drawing of a glyph changes (2: solid horizontal bars), so
// that glyphs an older program drew are drawn again.
constexpr std::string_view kMagic = "quorvel glyphs 2\n";
// Far above any glyph the program draws; a larger one means the file is not what it claims.
constexpr int kMaxGlyphSide = 4096;

class Writer {
public:
    // Eight bytes, lowest first, whatever the machine's own byte order: 258 is written as 02 01
    // and six zeros.
    void Int(std::int64_t value) {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
    }
    void Text(const std::string& text) {
        Int(static_cast<std::int64_t>(text.size()));
        bytes += text;
    }
    void Stamp(const PathStamp& stamp) {
        Text(stamp.path);
        Int(stamp.mtimeNs);
        Int(stamp.size);
    }
    std::string bytes;
};

// Every read is checked against what is left, so a cut or damaged file fails instead of overrunning.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    bool Int(std::int64_t& value) {
        if (rest_.size() < 8) return false;
        std::uint64_t v = 0;
        // Going through unsigned char keeps a byte above 0x7F from being sign-extended and setting
        // all the higher bits of `v`.
        for (int i = 0; i < 8; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(rest_[i])) << (8 * i);
        rest_.remove_prefix(8);
        value = static_cast<std::int64_t>(v);
        return true;
    }
    // The range is tested before narrowing to int, and `value` is left alone on failure.
    bool Int(int& value, std::int64_t low, std::int64_t high) {
        std::int64_t v = 0;
        if (!Int(v) || v < low || v > high) return false;
        value = static_cast<int>(v);
        return true;
    }
    // `out` points into the text being parsed, so it must be copied before that text goes.
    bool Bytes(std::size_t count, std::string_view& out) {
        if (rest_.size() < count) return false;
        out = rest_.substr(0, count);
        rest_.remove_prefix(count);
        return true;
    }
    bool Text(std::string& text) {
        std::int64_t size = 0;
        std::string_view view;
        // A negative size is refused before the cast, which would turn it into a huge count.
        if (!Int(size) || size < 0 || !Bytes(static_cast<std::size_t>(size), view)) return false;
        text = std::string(view);
        return true;
    }
    bool Stamp(PathStamp& stamp) { return Text(stamp.path) && Int(stamp.mtimeNs) && Int(stamp.size); }
    bool AtEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// Fits a 32-bit int with either sign, so a number within these bounds narrows without loss.
constexpr std::int64_t kIntMax = 1 << 30;

}  // namespace

// Without a cache folder the path stays empty rather than becoming "/glyphs" at the root.
std::string DefaultGlyphCachePath() {
    const std::string folder = CacheFolder();
    return folder.empty() ? folder : folder + "/glyphs";
}

bool GlyphCache::Load() {
    entries_.clear();
    changed_ = false;
    std::string bytes;
    // Parse adds faces as it reads, so a failure halfway leaves some behind; they are cleared to
    // make the cache empty again.
    if (!ReadCacheFile(path_, bytes) || !Parse(bytes)) {
        entries_.clear();
        return false;
    }
    return true;
}

bool GlyphCache::Parse(const std::string& bytes) {
    if (bytes.compare(0, kMagic.size(), kMagic) != 0) return false;
    Reader in(std::string_view(bytes).substr(kMagic.size()));
    PathStamp renderer;
    std::int64_t faces = 0;
    if (!in.Stamp(renderer) || renderer.path.empty() || !in.Int(faces) || faces < 0) return false;
    // A renderer given up front must be the one that drew the file; otherwise the file's own must
    // still be as it was when it drew.
    if (renderer_.path.empty() ? StampOf(renderer.path) != renderer : renderer != renderer_) return false;
    // Nothing is reserved from the stated count, so an absurd number simply fails at the first
    // read past the end.
    for (std::int64_t f = 0; f < faces; ++f) {
        FaceKey key;
        Entry entry;
        std::int64_t embolden = 0, glyphs = 0;
        if (!in.Text(key.path) || !in.Int(key.index, 0, kIntMax) || !in.Int(key.pixelHeight, 1, kIntMax) ||
            !in.Int(embolden) || !in.Stamp(entry.file) || entry.file.path != key.path ||
            !in.Int(entry.face.ascent, -kIntMax, kIntMax) || !in.Int(entry.face.cellHeight, 0, kIntMax) ||
            !in.Int(glyphs) || glyphs < 0)
            return false;
        key.embolden = embolden != 0;
        for (std::int64_t g = 0; g < glyphs; ++g) {
            std::int64_t ch = 0, present = 0;
            if (!in.Int(ch) || ch < 0 || ch > 0xFFFFFFFF || !in.Int(present)) return false;
            // The slot is made before `present` is looked at: an empty one records that the face
            // has no such glyph, which differs from a character never asked for.
            std::optional<Glyph>& slot = entry.face.glyphs[static_cast<char32_t>(ch)];
            if (present == 0) continue;
            Glyph glyph;
            std::string_view coverage;
            // The sides are bounded before they are multiplied. Coverage takes one byte per pixel,
            // so a 9 by 12 glyph reads 108 bytes.
            if (!in.Int(glyph.left, -kIntMax, kIntMax) || !in.Int(glyph.top, -kIntMax, kIntMax) ||
                !in.Int(glyph.width, 0, kMaxGlyphSide) || !in.Int(glyph.rows, 0, kMaxGlyphSide) ||
                !in.Int(glyph.advance, -kIntMax, kIntMax) ||
                !in.Bytes(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows),
                          coverage))
                return false;
            glyph.coverage.assign(coverage.begin(), coverage.end());
            slot = std::move(glyph);
        }
        // `checked` is still false here, so Find will compare the font file's stamp before handing
        // the face out.
        entries_[key] = std::move(entry);
    }
    if (!in.AtEnd()) return false;
    // Set only once the whole file is accepted; a refused file leaves the renderer as it was.
    renderer_ = renderer;
    return true;
}

void GlyphCache::SetRenderer(const PathStamp& renderer) {
    if (renderer_.path.empty()) renderer_ = renderer;
}

// Stats the font file on the first request for an entry and trusts that result afterwards. The
// pointer stays good while the entry is in the map; Load clears them all.
CachedFace* GlyphCache::Find(const FaceKey& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return nullptr;
    Entry& entry = found->second;
    if (!entry.checked) {
        if (StampOf(key.path) != entry.file) {
            entries_.erase(found);
            changed_ = true;
            return nullptr;
        }
        entry.checked = true;
    }
    return &entry.face;
}

// An entry already under this key loses its metrics and glyphs. Glyphs put in after a Save need a
// call to Changed, or the next Save skips them.
CachedFace& GlyphCache::Add(const FaceKey& key, int ascent, int cellHeight) {
    Entry& entry = entries_[key];
    entry.file = StampOf(key.path);
    entry.face = CachedFace{ascent, cellHeight, {}};
    entry.checked = true;
    changed_ = true;
    return entry.face;
}

bool GlyphCache::Save() {
    // Without a renderer nothing was drawn: only entries were found stale, and they go next time.
    if (!changed_ || renderer_.path.empty()) return true;
    Writer out;
    out.bytes = kMagic;
    out.Stamp(renderer_);
    out.Int(static_cast<std::int64_t>(entries_.size()));
    for (const auto& [key, entry] : entries_) {
        out.Text(key.path);
        out.Int(key.index);
        out.Int(key.pixelHeight);
        out.Int(key.embolden ? 1 : 0);
        out.Stamp(entry.file);
        out.Int(entry.face.ascent);
        out.Int(entry.face.cellHeight);
        out.Int(static_cast<std::int64_t>(entry.face.glyphs.size()));
        for (const auto& [ch, glyph] : entry.face.glyphs) {
            out.Int(static_cast<std::int64_t>(ch));
            // A zero ends the record of a character the face lacks; Parse then goes straight on to
            // the next one.
            out.Int(glyph ? 1 : 0);
            if (!glyph) continue;
            out.Int(glyph->left);
            out.Int(glyph->top);
            out.Int(glyph->width);
            out.Int(glyph->rows);
            out.Int(glyph->advance);
            // No length is written: Parse works it out as width times rows, so the coverage must
            // be exactly that long.
            out.bytes.append(reinterpret_cast<const char*>(glyph->coverage.data()), glyph->coverage.size());
        }
    }
    // changed_ is cleared only after the file was replaced, so a later Save tries again after a
    // failure.
    if (!ReplaceCacheFile(path_, out.bytes)) return false;
    changed_ = false;
    return true;
}

}  // namespace quorvel::fonts

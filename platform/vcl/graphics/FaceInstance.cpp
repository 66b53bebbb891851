// Opening and sizing FreeType faces, and rendering their glyphs into coverage maps.
#include "platform/vcl/graphics/FaceInstance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/os/File.h"
#include "platform/vcl/graphics/FreeTypeLibrary.h"

namespace quorvel::fonts {
namespace {

// A face exists only once the library has been opened.
const FreeType& Ft() { return *LoadFreeType(); }

// 26.6 fixed point to whole pixels, rounded to nearest.
int RoundPixels(FT_Pos value) { return static_cast<int>(std::lround(static_cast<double>(value) / 64.0)); }

// Picks the bitmap strike whose height is nearest to the request; bitmap faces cannot scale.
bool SelectNearestStrike(FT_Face face, int pixelHeight) {
    if (face->num_fixed_sizes <= 0) return false;
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        if (std::abs(face->available_sizes[i].height - pixelHeight) <
            std::abs(face->available_sizes[best].height - pixelHeight))
            best = i;
    }
    return Ft().SelectSize(face, best) == 0;
}

// 26.6 fixed point rounded to the nearest whole pixel.
FT_Pos SnapToPixel(FT_Pos value) { return (value + 32) & ~FT_Pos{63}; }

// A glyph that is one flat rectangle, a horizontal bar (the underscore, the dashes), gets its top
// and bottom edges on whole pixels. At text sizes its bar is about a pixel thick, and as drawn it
// would straddle two rows as two faint grey ones beside the solid strokes of the other glyphs;
// snapped, it is solid and at least a pixel thick. Upright bars ("l", "I") keep their looks.
void SnapHorizontalBar(FT_Outline& outline) {
    constexpr int corners = 4;
    if (outline.n_contours != 1 || outline.n_points != corners) return;
    FT_Pos left = outline.points[0].x, right = left, bottom = outline.points[0].y, top = bottom;
    for (int i = 0; i < corners; ++i) {
        const FT_Vector& a = outline.points[i];
        const FT_Vector& b = outline.points[(i + 1) % corners];
        if ((outline.tags[i] & FT_CURVE_TAG_ON) == 0 || (a.x != b.x && a.y != b.y)) return;
        left = std::min(left, a.x);
        right = std::max(right, a.x);
        bottom = std::min(bottom, a.y);
        top = std::max(top, a.y);
    }
    if (right - left < 2 * (top - bottom)) return;
    const FT_Pos snappedBottom = SnapToPixel(bottom);
    const FT_Pos snappedTop = std::max(SnapToPixel(top), snappedBottom + 64);
    for (int i = 0; i < corners; ++i) {
        FT_Vector& point = outline.points[i];
        point.y = point.y == bottom ? snappedBottom : snappedTop;
    }
}

// Copies a rendered bitmap of any pixel mode into one coverage byte per pixel.
void CopyCoverage(const FT_Bitmap& bitmap, Glyph& glyph) {
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.rows, 0);
    for (int y = 0; y < glyph.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            std::uint8_t value = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                value = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                const unsigned levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1u : 255u;
                value = static_cast<std::uint8_t>(row[x] * 255u / levels);
            }
            glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] = value;
        }
    }
}

// The em size whose text cell (ascender + descender) is `cellHeight` pixels. The forms ask for
// 13-pixel text in 20-pixel gauges and 130-pixel-wide windows, sized for a compact bitmap face;
// today's outline faces have tall cells and wide glyphs at the same em, so the request is
// taken as the whole cell and the captions keep their room.
FT_UInt EmForCellHeight(FT_Face face, int cellHeight) {
    const long cellUnits = static_cast<long>(face->ascender) - static_cast<long>(face->descender);
    if (cellUnits <= 0 || face->units_per_EM == 0) return static_cast<FT_UInt>(cellHeight);
    const long em = (static_cast<long>(cellHeight) * face->units_per_EM) / cellUnits;
    return static_cast<FT_UInt>(std::max(1L, em));
}

int DescriptorOf(FT_Stream stream) { return static_cast<int>(stream->descriptor.value); }

// FreeType's read callback; a count of 0 asks only whether the offset may be sought to.
unsigned long ReadAt(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (count == 0) return offset <= stream->size ? 0 : 1;
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(DescriptorOf(stream), buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}

// Called by FreeType when the face goes, or when opening it fails: the descriptor handed over in
// OpenFace comes back here to be closed.
void CloseStream(FT_Stream stream) {
    const quorvel::os::File file = quorvel::os::File::Adopt(DescriptorOf(stream));
    delete stream;
}

}  // namespace

FT_Error FaceInstance::OpenFace(FT_Library library, const std::string& path, int index, FT_Face* face) {
    quorvel::os::File file = quorvel::os::File::OpenForReading(path);
    struct stat info {};
    if (!file.IsOpen() || ::fstat(file.Descriptor(), &info) != 0) return FT_Err_Cannot_Open_Resource;
    auto* stream = new FT_StreamRec{};
    stream->size = static_cast<unsigned long>(info.st_size);
    // From here FreeType closes it (CloseStream), also when the open fails.
    stream->descriptor.value = file.Release();
    stream->read = ReadAt;
    stream->close = CloseStream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    return Ft().OpenFace(library, &args, index, face);
}

std::unique_ptr<FaceInstance> FaceInstance::Open(FT_Library library, const std::string& path, int index,
                                                 int pixelHeight, bool embolden) {
    FT_Face face = nullptr;
    if (OpenFace(library, path, index, &face) != 0) return nullptr;
    const bool scalable = FT_IS_SCALABLE(face);
    const bool sized = scalable ? Ft().SetPixelSizes(face, 0, EmForCellHeight(face, pixelHeight)) == 0
                                : SelectNearestStrike(face, pixelHeight);
    if (!sized) {
        Ft().DoneFace(face);
        return nullptr;
    }
    return std::unique_ptr<FaceInstance>(new FaceInstance(face, embolden && scalable));
}

std::unique_ptr<FaceInstance> FaceInstance::Open(const std::function<FT_Library()>& library,
                                                 GlyphCache& cache, const FaceKey& key) {
    std::unique_ptr<FaceInstance> instance(new FaceInstance);
    instance->library_ = library;
    instance->key_ = key;
    instance->cache_ = &cache;
    if (CachedFace* known = cache.Find(key)) {
        instance->cached_ = known;
        instance->ascent_ = known->ascent;
        instance->cellHeight_ = known->cellHeight;
        return instance;
    }
    if (!instance->EnsureFace()) return nullptr;
    instance->cached_ = &cache.Add(key, instance->ascent_, instance->cellHeight_);
    // The printable ASCII characters at once: the figures a monitor shows come and go over hours,
    // and each digit missing from the cache would bring the renderer back for it.
    for (char32_t ch = U' '; ch <= U'~'; ++ch) instance->CachedGlyph(ch, 0);
    return instance;
}

FaceInstance::FaceInstance(FT_Face face, bool embolden) { Adopt(face, embolden); }

void FaceInstance::Adopt(FT_Face face, bool embolden) {
    face_ = face;
    embolden_ = embolden;
    if (Ft().SelectCharmap(face_, FT_ENCODING_UNICODE) != 0)
        symbolEncoding_ = Ft().SelectCharmap(face_, FT_ENCODING_MS_SYMBOL) == 0;
    const FT_Size_Metrics& metrics = face_->size->metrics;
    ascent_ = RoundPixels(metrics.ascender);
    cellHeight_ = RoundPixels(metrics.ascender - metrics.descender);
    if (cellHeight_ <= 0) cellHeight_ = RoundPixels(metrics.height);
}

// Opens the face of a cached instance the first time the cache cannot answer.
bool FaceInstance::EnsureFace() {
    if (face_ != nullptr) return true;
    if (openFailed_ || !library_) return false;
    const FT_Library library = library_();
    std::unique_ptr<FaceInstance> opened =
        library != nullptr ? Open(library, key_.path, key_.index, key_.pixelHeight, key_.embolden) : nullptr;
    if (opened == nullptr) {
        openFailed_ = true;
        return false;
    }
    const int ascent = ascent_, cellHeight = cellHeight_;
    Adopt(opened->face_, opened->embolden_);
    opened->face_ = nullptr;
    // Metrics already handed out stay as they were.
    if (cached_ != nullptr) {
        ascent_ = ascent;
        cellHeight_ = cellHeight;
    }
    return true;
}

FaceInstance::~FaceInstance() {
    if (face_ != nullptr) Ft().DoneFace(face_);
}

std::string FaceInstance::FamilyName() const {
    if (!const_cast<FaceInstance*>(this)->EnsureFace()) return "";
    return face_->family_name ? face_->family_name : "";
}

std::string FaceInstance::StyleName() const {
    if (!const_cast<FaceInstance*>(this)->EnsureFace()) return "";
    return face_->style_name ? face_->style_name : "";
}

unsigned FaceInstance::IndexOf(char32_t ch) const {
    unsigned index = Ft().GetCharIndex(face_, ch);
    // Symbol fonts keep their characters in the private use area at U+F000 + code.
    if (index == 0 && symbolEncoding_ && ch < 0x100) index = Ft().GetCharIndex(face_, 0xF000 + ch);
    return index;
}

// A glyph through the glyph cache, by character (`index` unused then) or the missing glyph.
const Glyph* FaceInstance::CachedGlyph(char32_t key, unsigned index) {
    if (const auto found = cached_->glyphs.find(key); found != cached_->glyphs.end())
        return found->second ? &*found->second : nullptr;
    if (!EnsureFace()) return nullptr;
    if (key != CachedFace::kMissingGlyph) index = IndexOf(key);
    std::optional<Glyph>& slot = cached_->glyphs[key];
    if (index != 0 || key == CachedFace::kMissingGlyph) {
        slot.emplace();
        Render(index, *slot);
    }
    cache_->Changed();
    return slot ? &*slot : nullptr;
}

const Glyph* FaceInstance::GlyphForChar(char32_t ch) {
    if (cached_ != nullptr) return CachedGlyph(ch, 0);
    const unsigned index = IndexOf(ch);
    return index == 0 ? nullptr : &GlyphByIndex(index);
}

const Glyph& FaceInstance::MissingGlyph() {
    static const Glyph nothing;
    if (cached_ != nullptr) {
        const Glyph* glyph = CachedGlyph(CachedFace::kMissingGlyph, 0);
        return glyph != nullptr ? *glyph : nothing;
    }
    return GlyphByIndex(0);
}

const Glyph& FaceInstance::GlyphByIndex(unsigned index) {
    const auto found = glyphs_.find(index);
    if (found != glyphs_.end()) return found->second;
    Glyph& glyph = glyphs_[index];
    Render(index, glyph);
    return glyph;
}

// False (and the glyph left empty, drawn as nothing) when FreeType cannot load or render it.
bool FaceInstance::Render(unsigned index, Glyph& glyph) {
    if (Ft().LoadGlyph(face_, index, FT_LOAD_DEFAULT) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (embolden_) Ft().GlyphSlotEmbolden(slot);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) SnapHorizontalBar(slot->outline);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && Ft().RenderGlyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    CopyCoverage(slot->bitmap, glyph);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = RoundPixels(slot->advance.x);
    return true;
}

}  // namespace quorvel::fonts

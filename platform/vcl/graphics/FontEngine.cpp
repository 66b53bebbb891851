// Choosing faces for font descriptions: fontconfig's answers (kept between runs in the match
// cache), fonts the application added itself, the sans fallback for missing faces chosen by its
// widths as well as its looks, the symbol font's stand-in, and per-character fallback.
#include "platform/vcl/graphics/FontEngine.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/graphics/DesignWidths.h"
#include "platform/vcl/graphics/FaceInstance.h"
#include "platform/vcl/graphics/FaceNames.h"
#include "platform/vcl/graphics/FontEngineTesting.h"
#include "platform/vcl/graphics/FontconfigMatcher.h"
#include "platform/vcl/graphics/GlyphCache.h"

namespace quorvel::fonts {
namespace {

constexpr const char* kNoFontMessage = "no usable font: install fonts-dejavu-core";

// Stands for "looked up, nothing draws it" in the per-font character caches.
const Glyph kNoGlyph;

// How many of fontconfig's alike faces are measured for a stand-in; the rest look less alike.
constexpr std::size_t kMaxLookAlikes = 16;

// The advance of a text in one face, nothing when the face lacks one of its characters.
std::optional<int> Advance(FaceInstance& face, std::u32string_view text) {
    int width = 0;
    for (char32_t ch : text) {
        const Glyph* glyph = face.GlyphForChar(ch);
        if (glyph == nullptr) return std::nullopt;
        width += glyph->advance;
    }
    return width;
}

class Engine {
public:
    static std::unique_ptr<Engine>& Slot() {
        static std::unique_ptr<Engine> engine;
        return engine;
    }
    static Engine& Instance() {
        auto& engine = Slot();
        if (!engine) engine.reset(new Engine);
        return *engine;
    }
    ~Engine() {
        // Faces must go before the library that owns them.
        scaled_.clear();
        files_.clear();
        resolved_.clear();
        instances_.clear();
        glyphs_.Save();  // a folder we cannot write to only means rendering again next time
        if (library_ != nullptr) LoadFreeType()->DoneFreeType(library_);
    }

    ResolvedFont& Resolve(const TFont& font);
    ResolvedFont& ResolveScaled(const TFont& font, quorvel::user::Scale scale);
    const Glyph* Fallback(const ResolvedFont& font, char32_t ch);
    void AddApplicationFont(const std::string& path);
    FontconfigMatcher& Fontconfig() { return fontconfig_; }
    bool RendererLoaded() const { return libraryTried_ && library_ != nullptr; }

private:
    // The renderer that drew the glyph cache is known from the cache file itself, so that checking
    // the file does not load FreeType.
    Engine() : cache_(DefaultMatchCachePath()), glyphs_(DefaultGlyphCachePath()) {}
    // FreeType is loaded and started only when a face must really be opened: a normal start
    // draws from the glyph cache.
    FT_Library Library() {
        if (!libraryTried_) {
            libraryTried_ = true;
            const FreeType* freetype = LoadFreeType();
            if (freetype == nullptr || freetype->InitFreeType(&library_) != 0) {
                library_ = nullptr;
            } else {
                glyphs_.SetRenderer(StampOf(freetype->file));
            }
        }
        return library_;
    }
    MatchAnswer Match(const MatchRequest& request);
    MatchAnswer WithDesignWidths(const MatchRequest& request, MatchAnswer answer);
    FaceInstance* Instance(const FaceFile& file, int pixelHeight, bool bold);

    FT_Library library_ = nullptr;
    bool libraryTried_ = false;
    FontconfigMatcher fontconfig_;
    MatchCache cache_;
    GlyphCache glyphs_;
    bool glyphsLoaded_ = false;
    bool cacheLoaded_ = false;
    bool cacheRebased_ = false;
    std::vector<FaceFile> applicationFonts_;
    std::map<std::tuple<std::string, int, int, bool>, std::unique_ptr<FaceInstance>> instances_;
    std::map<std::tuple<std::string, int, TFontStyles, TFontCharset>, std::unique_ptr<ResolvedFont>>
        resolved_;
    // The file behind each entry of resolved_, which its scaled versions open at their sizes.
    std::map<const ResolvedFont*, FaceFile> files_;
    std::map<std::tuple<std::string, int, TFontStyles, TFontCharset, int>, std::unique_ptr<ResolvedFont>>
        scaled_;
    std::map<std::tuple<char32_t, int, bool>, FaceInstance*> fallbacks_;
};

// Answers from the cache file while it holds; otherwise from fontconfig, remembering the answer.
// The program's own fonts change fontconfig's answers, so with any of them the file is left alone.
MatchAnswer Engine::Match(const MatchRequest& request) {
    const bool cacheable = applicationFonts_.empty();
    if (cacheable) {
        if (!cacheLoaded_) {
            cacheLoaded_ = true;
            cache_.Load(CurrentMatchSettings());
        }
        if (const MatchAnswer* known = cache_.Find(request)) return *known;
    }
    MatchAnswer answer = WithDesignWidths(request, fontconfig_.Match(request));
    if (cacheable && fontconfig_.Start()) {
        if (!cacheRebased_) {
            cacheRebased_ = true;
            cache_.Rebase(CurrentMatchSettings(), fontconfig_.Inputs());
        }
        cache_.Store(request, answer);
        cache_.Save();  // a folder we cannot write to only means fontconfig answers next time too
    }
    return answer;
}

// fontconfig picks a stand-in for a missing face by its looks alone. Where the forms were laid
// out for the missing face's widths, the stand-in is the best-looking alike face that fits them,
// or the narrowest when none does; the face itself, when installed, is always taken.
MatchAnswer Engine::WithDesignWidths(const MatchRequest& request, MatchAnswer answer) {
    const DesignWidths* design = DesignWidthsOf(request.family);
    if (design == nullptr || !answer.found || request.needed != 0 ||
        Lower(answer.face.family) == Lower(request.family))
        return answer;
    const std::vector<FaceFile> candidates = fontconfig_.LookAlikes(request, kMaxLookAlikes);
    std::vector<std::optional<int>> excess;
    for (const FaceFile& face : candidates) {
        // Opened for measuring only: faces that lose keep no file open.
        const FT_Library library = Library();
        const auto probe = library != nullptr
                               ? FaceInstance::Open(library, face.path, face.index, request.pixelHeight,
                                                    request.bold && !face.bold)
                               : nullptr;
        excess.push_back(probe == nullptr
                             ? std::nullopt
                             : WidthExcess(*design, request.pixelHeight, request.bold,
                                           [&](std::u32string_view text) { return Advance(*probe, text); }));
        if (excess.back() && *excess.back() <= 0) break;  // the best-looking of those that fit
    }
    if (const std::optional<std::size_t> pick = PickByWidths(excess)) answer.face = candidates[*pick];
    return answer;
}

FaceInstance* Engine::Instance(const FaceFile& file, int pixelHeight, bool bold) {
    // A bold request on a regular face is emboldened by us.
    const bool embolden = bold && !file.bold;
    auto& slot = instances_[{file.path, file.index, pixelHeight, embolden}];
    if (!slot) {
        if (!glyphsLoaded_) {
            glyphsLoaded_ = true;
            glyphs_.Load();
        }
        slot = FaceInstance::Open([this] { return Library(); }, glyphs_,
                                  {file.path, file.index, pixelHeight, embolden});
    }
    return slot.get();
}

ResolvedFont& Engine::Resolve(const TFont& font) {
    auto& slot = resolved_[{font.Name(), font.Height(), font.Style(), font.Charset()}];
    if (slot) return *slot;
    slot = std::make_unique<ResolvedFont>();
    ResolvedFont& entry = *slot;
    const int height = font.Height() == 0 ? 13 : std::min(std::abs(font.Height()), 1000);
    const bool bold = (font.Style() & fsBold) != 0;
    const bool italic = (font.Style() & fsItalic) != 0;
    entry.pixelHeight = height;
    entry.bold = bold;

    // Our own font files win over whatever fontconfig knows by the same name.
    const std::string wanted = Lower(font.Name());
    const FaceFile* own = nullptr;
    for (const FaceFile& file : applicationFonts_) {
        if (Lower(file.family) != wanted) continue;
        if (own == nullptr || (file.bold == bold && file.italic == italic)) own = &file;
    }
    FaceFile matched;
    if (own != nullptr) {
        entry.face = Instance(*own, height, bold);
        matched = *own;
    } else if (MatchAnswer answer = Match({font.Name(), bold, italic, height, 0}); answer.found) {
        matched = answer.face;
        entry.face = Instance(matched, height, bold);
    }
    if (entry.face == nullptr && !font.Name().empty()) {
        if (MatchAnswer answer = Match({"", bold, italic, height, 0}); answer.found) {
            matched = answer.face;
            entry.face = Instance(matched, height, bold);
        }
    }

    if (entry.face != nullptr) files_[&entry] = matched;
    const bool symbol = font.Charset() == SYMBOL_CHARSET || wanted == "wingdings";
    entry.symbolToUnicode = symbol && Lower(matched.family) != wanted;
    if (entry.face != nullptr) {
        entry.ascent = entry.face->Ascent();
        entry.cellHeight = entry.face->CellHeight();
    } else {
        entry.ascent = height;
        entry.cellHeight = height;
    }
    return entry;
}

ResolvedFont& Engine::ResolveScaled(const TFont& font, quorvel::user::Scale scale) {
    ResolvedFont& base = Resolve(font);
    if (scale.IsOne()) return base;
    auto& slot = scaled_[{font.Name(), font.Height(), font.Style(), font.Charset(), scale.Units()}];
    if (slot) return *slot;
    slot = std::make_unique<ResolvedFont>();
    ResolvedFont& entry = *slot;
    entry.pixelHeight = scale.Length(base.pixelHeight);
    entry.bold = base.bold;
    entry.symbolToUnicode = base.symbolToUnicode;
    if (const auto file = files_.find(&base); file != files_.end())
        entry.face = Instance(file->second, entry.pixelHeight, entry.bold);
    entry.ascent = entry.face != nullptr ? entry.face->Ascent() : scale.Length(base.ascent);
    entry.cellHeight = entry.face != nullptr ? entry.face->CellHeight() : scale.Length(base.cellHeight);
    return entry;
}

const Glyph* Engine::Fallback(const ResolvedFont& font, char32_t ch) {
    auto& slot = fallbacks_[{ch, font.pixelHeight, font.bold}];
    if (slot == nullptr) {
        if (MatchAnswer answer = Match({"", font.bold, false, font.pixelHeight, ch}); answer.found)
            slot = Instance(answer.face, font.pixelHeight, font.bold);
    }
    const Glyph* glyph = slot != nullptr ? slot->GlyphForChar(ch) : nullptr;
    if (glyph == nullptr && font.face != nullptr) glyph = &font.face->MissingGlyph();
    return glyph;
}

void Engine::AddApplicationFont(const std::string& path) {
    fontconfig_.AddApplicationFont(path);
    // fontconfig may refuse the file (bitmap fonts are commonly rejected by the system's rules),
    // so the family is also remembered here from the file itself.
    if (Library() == nullptr) return;
    FT_Face face = nullptr;
    if (FaceInstance::OpenFace(library_, path, 0, &face) != 0)
        throw EOutOfResources(Format("Cannot load font file %s", path.c_str()));
    FaceFile file;
    file.path = path;
    file.family = face->family_name ? face->family_name : "";
    file.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    file.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    LoadFreeType()->DoneFace(face);
    applicationFonts_.push_back(file);
    scaled_.clear();
    files_.clear();
    resolved_.clear();
}

}  // namespace

const ResolvedFont& Resolve(const TFont& font) { return Engine::Instance().Resolve(font); }

const ResolvedFont& Resolve(const TFont& font, quorvel::user::Scale scale) {
    return Engine::Instance().ResolveScaled(font, scale);
}

const Glyph* GlyphFor(const ResolvedFont& resolved, char32_t ch) {
    const ResolvedFont& font = resolved;
    if (font.symbolToUnicode) ch = SymbolToUnicode(ch);
    const Glyph** cached = nullptr;
    if (ch < font.ascii.size()) {
        cached = &font.ascii[ch];
    } else {
        cached = &font.others[ch];
    }
    if (*cached == nullptr) {
        const Glyph* glyph = font.face != nullptr ? font.face->GlyphForChar(ch) : nullptr;
        if (glyph == nullptr) glyph = Engine::Instance().Fallback(font, ch);
        *cached = glyph != nullptr ? glyph : &kNoGlyph;
    }
    return *cached == &kNoGlyph ? nullptr : *cached;
}

void CheckSetup() {
    const TFont standard;
    if (Resolve(standard).face == nullptr) throw EOutOfResources(kNoFontMessage);
}

void AddApplicationFont(const std::string& path) { Engine::Instance().AddApplicationFont(path); }

namespace testing {

bool FontconfigStarted() { return Engine::Slot() && Engine::Instance().Fontconfig().Started(); }

bool RendererStarted() { return Engine::Slot() && Engine::Instance().RendererLoaded(); }

void RestartEngine() {
    auto& engine = Engine::Slot();
    if (!engine) return;
    engine->Fontconfig().Stop();
    engine.reset();
}

}  // namespace testing

}  // namespace quorvel::fonts

void CheckFontSetup() { quorvel::fonts::CheckSetup(); }

void AddApplicationFontFile(const std::string& path) { quorvel::fonts::AddApplicationFont(path); }

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// fontconfig loses a few blocks while parsing its configuration and when it refuses a font
// file; a plain C program that only calls FcInit shows the same. Not ours to fix, so the leak
// checker of sanitized builds is told to let them pass.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
#endif

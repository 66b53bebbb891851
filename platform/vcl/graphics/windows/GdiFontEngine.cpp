// Text on Windows: GDI picks the face for a TFont and draws its glyphs; the canvas blends their
// coverage as on Linux. Faces and glyphs are cached for the life of the process, since the same
// few texts are drawn twice a second. A missing face is stood in for as on Linux: where the forms
// were laid out for its widths, by the best-looking installed face that fits them; a missing
// symbol font is drawn with Unicode characters instead, and a character the face lacks comes from
// the first face of a short list that has it.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/graphics/DesignWidths.h"
#include "platform/vcl/graphics/FaceNames.h"
#include "platform/vcl/graphics/FontEngine.h"
#include "platform/vcl/graphics/windows/GdiFaceInstance.h"

namespace quorvel::fonts {
namespace {

constexpr const char* kNoFontMessage = "no usable font: GDI made none";

// Faces tried, in order, for a character the requested one lacks.
constexpr const char* kFallbackFaces[] = {"Segoe UI Symbol", "Segoe UI Emoji", "Arial Unicode MS",
                                          "DejaVu Sans",     "Tahoma",         "Arial"};

// Installed faces that look like the classic sans face, best-looking first; those that fit its
// widths win over GDI's own stand-in (which comes first), and the narrow ones are the last resort.
constexpr const char* kSansLookAlikes[] = {"Microsoft Sans Serif",
                                           "Tahoma",
                                           "Arial",
                                           "Liberation Sans",
                                           "Nimbus Sans",
                                           "DejaVu Sans",
                                           "Verdana",
                                           "Liberation Sans Narrow",
                                           "Nimbus Sans Narrow",
                                           "Arial Narrow",
                                           "DejaVu Sans Condensed"};

const Glyph kNoGlyph;

Glyph FromBitmap(gdi::GlyphBitmap bitmap) {
    Glyph glyph;
    glyph.left = bitmap.left;
    glyph.top = bitmap.top;
    glyph.width = bitmap.width;
    glyph.rows = bitmap.rows;
    glyph.advance = bitmap.advance;
    glyph.coverage = std::move(bitmap.coverage);
    return glyph;
}

class Engine {
public:
    static Engine& Instance() {
        static Engine engine;
        return engine;
    }

    ResolvedFont& Resolve(const TFont& font);
    ResolvedFont& ResolveScaled(const TFont& font, quorvel::user::Scale scale);
    const Glyph* Fallback(const ResolvedFont& font, char32_t ch);
    void AddApplicationFont(const std::string& path);

private:
    bool IsBitmap(const FaceInstance* face) const;
    using FaceKey = std::tuple<std::string, int, bool, bool, bool>;
    FaceInstance* Face(const gdi::FontRequest& request);
    gdi::FontRequest StandIn(const gdi::FontRequest& request, const std::string& chosen);

    std::map<FaceKey, std::unique_ptr<FaceInstance>> faces_;
    // The program's own bitmap fonts, which win over any system face of the same name.
    std::vector<std::unique_ptr<BdfFont>> bitmapFonts_;
    std::map<const BdfFont*, std::unique_ptr<FaceInstance>> bitmapFaces_;
    std::map<std::tuple<std::string, int, TFontStyles, TFontCharset>, std::unique_ptr<ResolvedFont>>
        resolved_;
    std::map<const ResolvedFont*, gdi::FontRequest> requests_;
    std::map<std::tuple<std::string, int, TFontStyles, TFontCharset, int>, std::unique_ptr<ResolvedFont>>
        scaled_;
};

FaceInstance* Engine::Face(const gdi::FontRequest& request) {
    auto& slot =
        faces_[{Lower(request.face), request.height, request.bold, request.italic, request.symbolCharset}];
    if (!slot) {
        if (auto font = gdi::NativeFont::Create(request))
            slot = std::make_unique<FaceInstance>(std::move(font));
    }
    return slot.get();
}

ResolvedFont& Engine::Resolve(const TFont& font) {
    auto& slot = resolved_[{font.Name(), font.Height(), font.Style(), font.Charset()}];
    if (slot) return *slot;
    slot = std::make_unique<ResolvedFont>();
    ResolvedFont& entry = *slot;
    const int height = font.Height() == 0 ? 13 : std::clamp(font.Height(), -1000, 1000);
    const bool symbol = font.Charset() == SYMBOL_CHARSET || Lower(font.Name()) == "wingdings";
    gdi::FontRequest request{font.Name(), height, (font.Style() & fsBold) != 0,
                             (font.Style() & fsItalic) != 0, symbol};
    entry.pixelHeight = std::abs(height);
    entry.bold = request.bold;
    for (const auto& bitmap : bitmapFonts_) {
        if (Lower(bitmap->family) != Lower(font.Name())) continue;
        auto& face = bitmapFaces_[bitmap.get()];
        if (!face) face = std::make_unique<FaceInstance>(*bitmap);
        entry.face = face.get();
        entry.ascent = face->Ascent();
        entry.cellHeight = face->CellHeight();
        requests_[&entry] = request;
        return entry;
    }
    entry.face = Face(request);
    if (entry.face != nullptr && !symbol && Lower(entry.face->FamilyName()) != Lower(font.Name())) {
        request = StandIn(request, entry.face->FamilyName());
        entry.face = Face(request);
    }
    // GDI hands a symbol request any symbol font it has; one of another name draws other pictures.
    if (symbol && entry.face != nullptr && Lower(entry.face->FamilyName()) != Lower(font.Name())) {
        request = gdi::FontRequest{"", height, request.bold, request.italic, false};
        entry.face = Face(request);
        entry.symbolToUnicode = true;
    }
    requests_[&entry] = request;
    entry.ascent = entry.face != nullptr ? entry.face->Ascent() : entry.pixelHeight;
    entry.cellHeight = entry.face != nullptr ? entry.face->CellHeight() : entry.pixelHeight;
    return entry;
}

// For a face that is not installed and whose widths the forms rely on: the best-looking of GDI's
// stand-in and the look-alikes that fits those widths, or the one that overshoots least.
gdi::FontRequest Engine::StandIn(const gdi::FontRequest& request, const std::string& chosen) {
    gdi::FontRequest answer = request;
    answer.face = chosen;
    const DesignWidths* design = DesignWidthsOf(request.face);
    if (design == nullptr) return answer;
    std::vector<std::string> candidates{chosen};
    for (const char* name : kSansLookAlikes)
        if (Lower(name) != Lower(chosen)) candidates.emplace_back(name);
    std::vector<std::optional<int>> excess;
    const int cell = std::abs(request.height);
    for (const std::string& name : candidates) {
        gdi::FontRequest probe = request;
        probe.face = name;
        // Opened for measuring only; GDI answers a face it lacks with another, which is passed over.
        const auto font = gdi::NativeFont::Create(probe);
        if (font == nullptr || Lower(font->FaceName()) != Lower(name)) {
            excess.emplace_back();
            continue;
        }
        excess.push_back(
            WidthExcess(*design, cell, request.bold, [&](std::u32string_view text) -> std::optional<int> {
                for (char32_t ch : text)
                    if (!font->Has(ch)) return std::nullopt;
                return font->Advance(text);
            }));
        if (excess.back() && *excess.back() <= 0) break;
    }
    if (const std::optional<std::size_t> pick = PickByWidths(excess)) answer.face = candidates[*pick];
    return answer;
}

// The same face at `scale` times the height: text on a scaled surface is drawn at the device's
// resolution, never enlarged.
ResolvedFont& Engine::ResolveScaled(const TFont& font, quorvel::user::Scale scale) {
    ResolvedFont& base = Resolve(font);
    if (scale.IsOne()) return base;
    auto& slot = scaled_[{font.Name(), font.Height(), font.Style(), font.Charset(), scale.Units()}];
    if (slot) return *slot;
    slot = std::make_unique<ResolvedFont>();
    ResolvedFont& entry = *slot;
    gdi::FontRequest request = requests_[&base];
    // A negative height asks for the character height, as GDI's do: its size grows the same way.
    request.height = request.height < 0 ? -scale.Length(-request.height) : scale.Length(request.height);
    entry.pixelHeight = scale.Length(base.pixelHeight);
    entry.bold = base.bold;
    entry.symbolToUnicode = base.symbolToUnicode;
    // A bitmap font has no other size: a scaled surface shows its one strike.
    entry.face = IsBitmap(base.face) ? base.face : Face(request);
    entry.ascent = entry.face != nullptr ? entry.face->Ascent() : scale.Length(base.ascent);
    entry.cellHeight = entry.face != nullptr ? entry.face->CellHeight() : scale.Length(base.cellHeight);
    return entry;
}

const Glyph* Engine::Fallback(const ResolvedFont& font, char32_t ch) {
    for (const char* name : kFallbackFaces) {
        FaceInstance* face = Face(gdi::FontRequest{name, font.pixelHeight, font.bold, false, false});
        // GDI answers an absent face with another; only the named one is asked.
        if (face == nullptr || Lower(face->FamilyName()) != Lower(name)) continue;
        if (const Glyph* glyph = face->GlyphForChar(ch)) return glyph;
    }
    return font.face != nullptr ? &font.face->MissingGlyph(ch) : nullptr;
}

bool Engine::IsBitmap(const FaceInstance* face) const {
    for (const auto& [bitmap, instance] : bitmapFaces_)
        if (instance.get() == face) return true;
    return false;
}

void Engine::AddApplicationFont(const std::string& path) {
    if (auto bitmap = LoadBdfFont(path)) {
        bitmapFonts_.push_back(std::move(bitmap));
    } else if (!gdi::AddPrivateFontFile(path)) {
        throw EOutOfResources(Format("Cannot load font file %s", path.c_str()));
    }
    // A face of that name may have stood in for something else until now.
    scaled_.clear();
    requests_.clear();
    resolved_.clear();
    faces_.clear();
}

}  // namespace

const Glyph* FaceInstance::GlyphForChar(char32_t ch) {
    if (bitmap_ != nullptr) {
        const auto it = bitmap_->glyphs.find(ch);
        return it == bitmap_->glyphs.end() ? nullptr : &it->second;
    }
    return font_->Has(ch) ? &Rendered(ch) : nullptr;
}

const Glyph& FaceInstance::MissingGlyph(char32_t ch) {
    static const Glyph nothing;
    return bitmap_ != nullptr ? nothing : Rendered(ch);
}

const Glyph& FaceInstance::Rendered(char32_t ch) {
    auto it = glyphs_.find(ch);
    if (it == glyphs_.end()) it = glyphs_.emplace(ch, FromBitmap(font_->Render(ch))).first;
    return it->second;
}

const ResolvedFont& Resolve(const TFont& font) { return Engine::Instance().Resolve(font); }

const ResolvedFont& Resolve(const TFont& font, quorvel::user::Scale scale) {
    return Engine::Instance().ResolveScaled(font, scale);
}

const Glyph* GlyphFor(const ResolvedFont& font, char32_t ch) {
    if (font.symbolToUnicode) ch = SymbolToUnicode(ch);
    const Glyph** cached = ch < font.ascii.size() ? &font.ascii[ch] : &font.others[ch];
    if (*cached == nullptr) {
        const Glyph* glyph = font.face != nullptr ? font.face->GlyphForChar(ch) : nullptr;
        if (glyph == nullptr) glyph = Engine::Instance().Fallback(font, ch);
        *cached = glyph != nullptr ? glyph : &kNoGlyph;
    }
    return *cached == &kNoGlyph ? nullptr : *cached;
}

// GDI stands in for any face it lacks, so text can be drawn as long as it has a font at all.
void CheckSetup() {
    if (!gdi::SystemHasFonts()) throw EOutOfResources(kNoFontMessage);
}

void AddApplicationFont(const std::string& path) { Engine::Instance().AddApplicationFont(path); }

}  // namespace quorvel::fonts

void CheckFontSetup() { quorvel::fonts::CheckSetup(); }

void AddApplicationFontFile(const std::string& path) { quorvel::fonts::AddApplicationFont(path); }

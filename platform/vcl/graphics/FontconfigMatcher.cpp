// Matching faces with fontconfig, and the list of what its answers depend on. The library is
// opened at run time: a start answered from the cache never maps it, nor the XML parser it needs.
#include "platform/vcl/graphics/FontconfigMatcher.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>

#include "platform/os/SharedLibrary.h"
#include "platform/os/UserFolders.h"
#include "platform/vcl/graphics/FaceNames.h"

namespace quorvel::fonts {

// fontconfig's entry points, looked up when the library is opened.
struct FontconfigMatcher::Api {
    // decltype takes only the type from fontconfig's header, so naming a function here makes no
    // link-time reference to the library.
    decltype(&FcInit) Init;
    decltype(&FcFini) Fini;
    decltype(&FcPatternCreate) PatternCreate;
    decltype(&FcPatternDestroy) PatternDestroy;
    decltype(&FcPatternAddString) PatternAddString;
    decltype(&FcPatternAddInteger) PatternAddInteger;
    decltype(&FcPatternAddDouble) PatternAddDouble;
    decltype(&FcPatternAddCharSet) PatternAddCharSet;
    decltype(&FcPatternGetString) PatternGetString;
    decltype(&FcPatternGetInteger) PatternGetInteger;
    decltype(&FcPatternGetCharSet) PatternGetCharSet;
    decltype(&FcCharSetCreate) CharSetCreate;
    decltype(&FcCharSetAddChar) CharSetAddChar;
    decltype(&FcCharSetHasChar) CharSetHasChar;
    decltype(&FcCharSetDestroy) CharSetDestroy;
    decltype(&FcConfigSubstitute) ConfigSubstitute;
    decltype(&FcDefaultSubstitute) DefaultSubstitute;
    decltype(&FcFontMatch) FontMatch;
    decltype(&FcFontSort) FontSort;
    decltype(&FcFontSetDestroy) FontSetDestroy;
    decltype(&FcConfigAppFontAddFile) ConfigAppFontAddFile;
    decltype(&FcConfigGetConfigFiles) ConfigGetConfigFiles;
    decltype(&FcConfigGetConfigDirs) ConfigGetConfigDirs;
    decltype(&FcConfigGetFontDirs) ConfigGetFontDirs;
    decltype(&FcStrListNext) StrListNext;
    decltype(&FcStrListDone) StrListDone;
};

namespace {

// The versioned name is the one the runtime package installs; the plain .so name usually comes
// only with the development files.
constexpr const char* kLibraryName = "libfontconfig.so.1";

// The entry points; the first one missing is kept in `missing`.
void BindAll(void* library, FontconfigMatcher::Api& fc, std::string& missing) {
    // The quoted name and the member are tied only by standing on the same line. The compiler
    // cannot check the pair, and a mismatch would call a function through the wrong type.
    os::bindEntry(library, "FcInit", fc.Init, missing);
    os::bindEntry(library, "FcFini", fc.Fini, missing);
    os::bindEntry(library, "FcPatternCreate", fc.PatternCreate, missing);
    os::bindEntry(library, "FcPatternDestroy", fc.PatternDestroy, missing);
    os::bindEntry(library, "FcPatternAddString", fc.PatternAddString, missing);
    os::bindEntry(library, "FcPatternAddInteger", fc.PatternAddInteger, missing);
    os::bindEntry(library, "FcPatternAddDouble", fc.PatternAddDouble, missing);
    os::bindEntry(library, "FcPatternAddCharSet", fc.PatternAddCharSet, missing);
    os::bindEntry(library, "FcPatternGetString", fc.PatternGetString, missing);
    os::bindEntry(library, "FcPatternGetInteger", fc.PatternGetInteger, missing);
    os::bindEntry(library, "FcPatternGetCharSet", fc.PatternGetCharSet, missing);
    os::bindEntry(library, "FcCharSetCreate", fc.CharSetCreate, missing);
    os::bindEntry(library, "FcCharSetAddChar", fc.CharSetAddChar, missing);
    os::bindEntry(library, "FcCharSetHasChar", fc.CharSetHasChar, missing);
    os::bindEntry(library, "FcCharSetDestroy", fc.CharSetDestroy, missing);
    os::bindEntry(library, "FcConfigSubstitute", fc.ConfigSubstitute, missing);
    os::bindEntry(library, "FcDefaultSubstitute", fc.DefaultSubstitute, missing);
    os::bindEntry(library, "FcFontMatch", fc.FontMatch, missing);
    os::bindEntry(library, "FcFontSort", fc.FontSort, missing);
    os::bindEntry(library, "FcFontSetDestroy", fc.FontSetDestroy, missing);
    os::bindEntry(library, "FcConfigAppFontAddFile", fc.ConfigAppFontAddFile, missing);
    os::bindEntry(library, "FcConfigGetConfigFiles", fc.ConfigGetConfigFiles, missing);
    os::bindEntry(library, "FcConfigGetConfigDirs", fc.ConfigGetConfigDirs, missing);
    os::bindEntry(library, "FcConfigGetFontDirs", fc.ConfigGetFontDirs, missing);
    os::bindEntry(library, "FcStrListNext", fc.StrListNext, missing);
    os::bindEntry(library, "FcStrListDone", fc.StrListDone, missing);
}

// FcChar8 is an unsigned char, hence the cast. The pointer is borrowed from `text` and holds only
// while that string lives unchanged.
const FcChar8* Text(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

// Takes over `list` and frees it at the end; a null list adds nothing. The paths belong to the
// list, so each is stamped before StrListDone.
void AppendStamps(const FontconfigMatcher::Api& fc, FcStrList* list, std::vector<PathStamp>& out) {
    if (list == nullptr) return;
    while (const FcChar8* path = fc.StrListNext(list))
        out.push_back(StampOf(reinterpret_cast<const char*>(path)));
    fc.StrListDone(list);
}

// Where a user's own configuration usually lives. fontconfig lists only files it has read, so a
// user configuration written after the answers would otherwise go unnoticed.
std::vector<std::string> UserConfigPlaces() {
    using quorvel::os::HomeSource;
    std::vector<std::string> places;
    // An empty folder is skipped, as the joined path would otherwise be "/fontconfig" at the root
    // of the disk.
    if (const std::string config =
            quorvel::os::BaseFolder("XDG_CONFIG_HOME", ".config", HomeSource::Environment);
        !config.empty())
        places.push_back(config + "/fontconfig");
    // A home of /home/u gives /home/u/.fonts.conf and /home/u/.fonts.conf.d.
    if (const std::string home = quorvel::os::HomeFolder(HomeSource::Environment); !home.empty()) {
        places.push_back(home + "/.fonts.conf");
        places.push_back(home + "/.fonts.conf.d");
    }
    return places;
}

// The request as a pattern with the configuration's substitutions made; the caller frees it.
FcPattern* MakePattern(const FontconfigMatcher::Api& fc, const MatchRequest& request) {
    FcPattern* pattern = fc.PatternCreate();
    // fontconfig prefers families in the order they were added, so the asked-for one must come
    // before sans-serif. An empty family leaves sans-serif alone.
    if (!request.family.empty()) fc.PatternAddString(pattern, FC_FAMILY, Text(request.family));
    fc.PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    fc.PatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.PatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc.PatternAddDouble(pattern, FC_PIXEL_SIZE, request.pixelHeight);
    // Zero means that no particular character is needed, and the pattern then gets no charset.
    if (request.needed != 0) {
        FcCharSet* charset = fc.CharSetCreate();
        fc.CharSetAddChar(charset, request.needed);
        fc.PatternAddCharSet(pattern, FC_CHARSET, charset);
        // The pattern holds its own reference to the charset, so ours is dropped here.
        fc.CharSetDestroy(charset);
    }
    // The order matters: the configuration's rules edit the pattern first, then the defaults fill
    // in what is still unset. fontconfig expects both before a match or a sort. The null
    // configuration means the current one.
    fc.ConfigSubstitute(nullptr, pattern, FcMatchPattern);
    fc.DefaultSubstitute(pattern);
    return pattern;
}

// The file, family and style of a font fontconfig listed; false without a file.
bool Describe(const FontconfigMatcher::Api& fc, const FcPattern* font, FaceFile& face) {
    // The strings fontconfig hands out belong to `font`. They are copied into `face`, which may
    // therefore outlive the pattern.
    FcChar8* file = nullptr;
    if (fc.PatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return false;
    face.path = reinterpret_cast<const char*>(file);
    // The result is not checked: a font without an index leaves face.index as the caller had it.
    fc.PatternGetInteger(font, FC_INDEX, 0, &face.index);
    FcChar8* name = nullptr;
    if (fc.PatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch)
        face.family = reinterpret_cast<const char*>(name);
    int weight = FC_WEIGHT_REGULAR;
    fc.PatternGetInteger(font, FC_WEIGHT, 0, &weight);
    // Semi-bold already counts as bold: a weight of 180 (demibold) passes, while 100 (medium) does
    // not.
    face.bold = weight >= FC_WEIGHT_DEMIBOLD;
    int slant = FC_SLANT_ROMAN;
    fc.PatternGetInteger(font, FC_SLANT, 0, &slant);
    // Oblique counts as italic too, since anything but roman does.
    face.italic = slant != FC_SLANT_ROMAN;
    return true;
}

}  // namespace

// Both are defined here because destroying the unique_ptr needs the complete Api, which the header
// only declares.
FontconfigMatcher::FontconfigMatcher() = default;
FontconfigMatcher::~FontconfigMatcher() = default;

// Opens the library, binds its entry points, then initialises fontconfig. started_ is set before
// the attempt, so a failure is remembered and later calls return false at once until Stop clears
// it.
bool FontconfigMatcher::Start() {
    if (started_) return ready_;
    started_ = true;
    // fc_ survives Stop, so a restart skips the opening and repeats only Init and the application
    // fonts.
    if (!fc_) {
        // Never closed: fontconfig keeps its configuration for the life of the process.
        void* library = os::openLibrary(kLibraryName, RTLD_NOW);
        if (library == nullptr) return false;
        auto api = std::make_unique<Api>();
        std::string missing;
        BindAll(library, *api, missing);
        // The table reaches fc_ only when complete, so a non-null fc_ has every entry point and
        // callers need not test them one by one.
        if (!os::entriesComplete(library, missing, kLibraryName, nullptr)) return false;
        fc_ = std::move(api);
        // The file it came from is an input: a new fontconfig may answer differently.
        libraryFile_ = os::libraryFile(library, kLibraryName);
    }
    ready_ = fc_->Init() == FcTrue;
    if (ready_) {
        // Fini drops these fonts along with the configuration, so each start has to add them
        // again.
        for (const std::string& path : applicationFonts_) fc_->ConfigAppFontAddFile(nullptr, Text(path));
    }
    return ready_;
}

// Gets the nearest face from fontconfig, then checks that it really has the needed character. The
// answer stays not found when fontconfig cannot start, nothing matches, the match names no file or
// the character is absent.
MatchAnswer FontconfigMatcher::Match(const MatchRequest& request) {
    MatchAnswer answer;
    if (!Start()) return answer;
    FcPattern* pattern = MakePattern(*fc_, request);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc_->FontMatch(nullptr, pattern, &result);
    // The match is a pattern of its own, so the request can go before the match is read.
    fc_->PatternDestroy(pattern);
    if (match == nullptr) return answer;

    FaceFile face;
    if (Describe(*fc_, match, face)) {
        FcCharSet* has = nullptr;
        // FontMatch returns the closest face even when it lacks the character. If U+4E2D is needed
        // and no installed font has it, a sans face may still come back; CharSetHasChar then says
        // no and `found` becomes false. `has` belongs to `match`, which must stay alive until
        // after this test.
        answer.found =
            request.needed == 0 || (fc_->PatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                                    fc_->CharSetHasChar(has, request.needed));
    }
    if (answer.found) answer.face = face;
    fc_->PatternDestroy(match);
    return answer;
}

// Sorts the installed fonts by closeness to the request and keeps those that pass the style,
// weight, spacing and family tests, in that order, until `limit` is reached. A limit of zero gives
// an empty list.
std::vector<FaceFile> FontconfigMatcher::LookAlikes(const MatchRequest& request, std::size_t limit) {
    std::vector<FaceFile> faces;
    if (!Start()) return faces;
    FcPattern* pattern = MakePattern(*fc_, request);
    // The configuration put the families it deems alike after the asked-for one: the generic
    // sans family spelt out.
    std::vector<std::string> alike;
    FcChar8* name = nullptr;
    // Must run before the pattern is destroyed, as the names belong to it. They are lowered here
    // and in the comparison below, so case does not matter.
    for (int i = 0; fc_->PatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        alike.push_back(Lower(reinterpret_cast<const char*>(name)));
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off; with it on, fontconfig would leave out fonts that add no new
    // characters, and look-alikes mostly cover the same ones.
    FcFontSet* sorted = fc_->FontSort(nullptr, pattern, FcFalse, nullptr, &result);
    fc_->PatternDestroy(pattern);
    if (sorted == nullptr) return faces;
    for (int i = 0; i < sorted->nfont && faces.size() < limit; ++i) {
        const FcPattern* font = sorted->fonts[i];
        FaceFile face;
        if (!Describe(*fc_, font, face) || face.bold != request.bold || face.italic != request.italic)
            continue;
        // Read again because Describe keeps only bold or not. Light (50) is skipped, while book
        // (75), regular (80) and medium (100) pass; a bold request skips the test.
        int weight = FC_WEIGHT_REGULAR;
        fc_->PatternGetInteger(font, FC_WEIGHT, 0, &weight);
        // A light face is not the regular one, however narrow.
        if (!face.bold && weight < FC_WEIGHT_BOOK) continue;
        // A font that states no spacing keeps this default and passes.
        int spacing = FC_PROPORTIONAL;
        fc_->PatternGetInteger(font, FC_SPACING, 0, &spacing);
        if (spacing != FC_PROPORTIONAL) continue;
        // A font may carry several family names, for instance in different languages; one that is
        // in `alike` is enough.
        bool named = false;
        for (int k = 0; !named && fc_->PatternGetString(font, FC_FAMILY, k, &name) == FcResultMatch; ++k)
            named = std::find(alike.begin(), alike.end(), Lower(reinterpret_cast<const char*>(name))) !=
                    alike.end();
        if (named) faces.push_back(face);
    }
    // Frees the fonts' patterns as well; the faces collected hold copies of their strings.
    fc_->FontSetDestroy(sorted);
    return faces;
}

// The path is kept even when fontconfig is running, because a later Stop and Start must add it
// again. Repeated paths are not filtered out.
void FontconfigMatcher::AddApplicationFont(const std::string& path) {
    applicationFonts_.push_back(path);
    if (ready_) fc_->ConfigAppFontAddFile(nullptr, Text(path));
}

// Needs a running fontconfig: before a successful Start, or after Stop, the list is empty, without
// even the library or the user's places.
std::vector<PathStamp> FontconfigMatcher::Inputs() const {
    std::vector<PathStamp> inputs;
    if (!ready_) return inputs;
    AppendStamps(*fc_, fc_->ConfigGetConfigFiles(nullptr), inputs);
    AppendStamps(*fc_, fc_->ConfigGetConfigDirs(nullptr), inputs);
    AppendStamps(*fc_, fc_->ConfigGetFontDirs(nullptr), inputs);
    inputs.push_back(StampOf(libraryFile_));
    for (const std::string& place : UserConfigPlaces()) inputs.push_back(StampOf(place));
    return inputs;
}

// Fini runs only after an Init that succeeded. The bound entry points, the library's path and the
// application fonts stay for the next Start.
void FontconfigMatcher::Stop() {
    if (ready_) fc_->Fini();
    started_ = false;
    ready_ = false;
}

}  // namespace quorvel::fonts

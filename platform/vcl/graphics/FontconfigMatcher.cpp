// Matching faces with fontconfig, and the list of what its answers depend on.
#include "platform/vcl/graphics/FontconfigMatcher.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace fonts {
namespace {

const FcChar8* Text(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

void AppendStamps(FcStrList* list, std::vector<PathStamp>& out) {
    if (list == nullptr) return;
    while (const FcChar8* path = FcStrListNext(list)) out.push_back(StampOf(reinterpret_cast<const char*>(path)));
    FcStrListDone(list);
}

// Where a user's own configuration usually lives. fontconfig lists only files it has read, so a
// user configuration written after the answers would otherwise go unnoticed.
std::vector<std::string> UserConfigPlaces() {
    std::vector<std::string> places;
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        places.push_back(std::string(config) + "/fontconfig");
    } else if (home != nullptr && home[0] == '/') {
        places.push_back(std::string(home) + "/.config/fontconfig");
    }
    if (home != nullptr && home[0] == '/') {
        places.push_back(std::string(home) + "/.fonts.conf");
        places.push_back(std::string(home) + "/.fonts.conf.d");
    }
    return places;
}

}  // namespace

bool FontconfigMatcher::Start() {
    if (started_) return ready_;
    started_ = true;
    ready_ = FcInit() == FcTrue;
    if (ready_) {
        for (const std::string& path : applicationFonts_) FcConfigAppFontAddFile(nullptr, Text(path));
    }
    return ready_;
}

MatchAnswer FontconfigMatcher::Match(const MatchRequest& request) {
    MatchAnswer answer;
    if (!Start()) return answer;
    FcPattern* pattern = FcPatternCreate();
    if (!request.family.empty()) FcPatternAddString(pattern, FC_FAMILY, Text(request.family));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, request.pixelHeight);
    if (request.needed != 0) {
        FcCharSet* charset = FcCharSetCreate();
        FcCharSetAddChar(charset, request.needed);
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        FcCharSetDestroy(charset);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return answer;

    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcCharSet* has = nullptr;
        answer.found = request.needed == 0 || (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                                               FcCharSetHasChar(has, request.needed));
    }
    if (answer.found) {
        FaceFile& face = answer.face;
        face.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
        FcChar8* name = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
            face.family = reinterpret_cast<const char*>(name);
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        face.bold = weight >= FC_WEIGHT_DEMIBOLD;
    }
    FcPatternDestroy(match);
    return answer;
}

void FontconfigMatcher::AddApplicationFont(const std::string& path) {
    applicationFonts_.push_back(path);
    if (ready_) FcConfigAppFontAddFile(nullptr, Text(path));
}

std::vector<PathStamp> FontconfigMatcher::Inputs() const {
    std::vector<PathStamp> inputs;
    if (!ready_) return inputs;
    AppendStamps(FcConfigGetConfigFiles(nullptr), inputs);
    AppendStamps(FcConfigGetConfigDirs(nullptr), inputs);
    AppendStamps(FcConfigGetFontDirs(nullptr), inputs);
    for (const std::string& place : UserConfigPlaces()) inputs.push_back(StampOf(place));
    return inputs;
}

void FontconfigMatcher::Stop() {
    if (ready_) FcFini();
    started_ = false;
    ready_ = false;
}

}  // namespace fonts

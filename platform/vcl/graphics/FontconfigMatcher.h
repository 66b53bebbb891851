// fontconfig behind a small door: it is loaded only when an answer is really needed, since
// loading its configuration costs more than everything else the program does at start.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/graphics/FontMatchCache.h"

namespace quorvel::fonts {

class FontconfigMatcher {
public:
    struct Api;
    FontconfigMatcher();
    ~FontconfigMatcher();
    FontconfigMatcher(const FontconfigMatcher&) = delete;
    FontconfigMatcher& operator=(const FontconfigMatcher&) = delete;

    // Loads fontconfig on first use; false when it cannot be loaded.
    bool Start();
    bool Started() const { return started_; }
    // Asks fontconfig for a face (a sans face when the family has none); starts it if needed.
    MatchAnswer Match(const MatchRequest& request);
    // The faces of the request's style that fontconfig counts as the family or its sans
    // stand-ins, best-looking first, at most `limit`; proportional faces only.
    std::vector<FaceFile> LookAlikes(const MatchRequest& request, std::size_t limit);
    // Lets fontconfig know a font file of the program's own, now or once it starts.
    void AddApplicationFont(const std::string& path);
    // The configuration files and folders and the font folders of the loaded configuration, as
    // they stat now, with the user's usual configuration places even while they are missing, and
    // the library itself.
    std::vector<PathStamp> Inputs() const;
    // Unloads fontconfig, so that the next answer loads it afresh.
    void Stop();

private:
    std::unique_ptr<Api> fc_;  // set once the library is open
    std::string libraryFile_;
    bool started_ = false;
    bool ready_ = false;
    std::vector<std::string> applicationFonts_;
};

}  // namespace quorvel::fonts

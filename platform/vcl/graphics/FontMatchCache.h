// fontconfig's answers kept in a small file between runs, so that a normal start finds its faces
// without loading fontconfig's configuration at all. The answers hold only while everything that
// shaped them is unchanged: fontconfig's configuration files and font folders, the environment
// it reads, and the font files the answers name.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::fonts {

// A face file and how to open it.
struct FaceFile {
    std::string path;
    int index = 0;
    std::string family;
    bool bold = false;  // the face itself is bold
    bool italic = false;
};

// What a face is asked for: a family (empty for any sans face), a style and size, and when
// `needed` is set, a character the face must have.
struct MatchRequest {
    std::string family;
    bool bold = false;
    bool italic = false;
    int pixelHeight = 0;
    char32_t needed = 0;
    auto operator<=>(const MatchRequest&) const = default;
};

// What fontconfig answered; `found` false when it had no face for the request.
struct MatchAnswer {
    bool found = false;
    FaceFile face;
};

// The state of one path: modification time in nanoseconds and size; -1 both when it is missing.
struct PathStamp {
    std::string path;
    std::int64_t mtimeNs = -1;
    std::int64_t size = -1;
    bool operator==(const PathStamp&) const = default;
};
PathStamp StampOf(const std::string& path);

// Everything other than files that changes fontconfig's answers, as name/value pairs.
using MatchSettings = std::vector<std::pair<std::string, std::string>>;
// The settings of this process now.
MatchSettings CurrentMatchSettings();

// The program's cache folder: $XDG_CACHE_HOME/quorvel, else $HOME/.cache/quorvel; empty when
// neither names an absolute folder.
std::string CacheFolder();
// The match cache file in it: font-matches.
std::string DefaultMatchCachePath();

// A cache file of at most 1 MiB, whole; false when it is missing, larger or unreadable.
bool ReadCacheFile(const std::string& path, std::string& contents);
// Replaces a cache file atomically in a folder private to the user; false when it cannot be
// written (nothing else happens then).
bool ReplaceCacheFile(const std::string& path, const std::string& contents);

class MatchCache {
public:
    explicit MatchCache(std::string path) : path_(std::move(path)) {}

    // Reads the file; true when it is ours, whole, and was made under these settings from
    // configuration and font folders that still stat the same. On false the cache is empty.
    bool Load(const MatchSettings& settings);
    // The stored answer, or nullptr when the request is unknown or its font file has changed.
    const MatchAnswer* Find(const MatchRequest& request) const;
    // Starts over under a fingerprint taken from a freshly loaded fontconfig; answers already
    // held survive only when the fingerprint is the one they were made under.
    void Rebase(const MatchSettings& settings, std::vector<PathStamp> inputs);
    void Store(const MatchRequest& request, const MatchAnswer& answer);
    // Replaces the file atomically; false when it cannot be written (nothing else happens then).
    bool Save() const;

private:
    struct Entry {
        MatchAnswer answer;
        PathStamp file;  // the answer's font file as it was when fontconfig named it
    };
    bool Parse(const std::string& text, const MatchSettings& settings);

    std::string path_;
    MatchSettings settings_;
    std::vector<PathStamp> inputs_;
    std::map<MatchRequest, Entry> entries_;
};

}  // namespace quorvel::fonts

// The font match cache file: reading it with suspicion, checking that it still holds, and
// replacing it in one step.
//
// The file is text, one record a line, fields separated by tabs:
//   quorvel font matches 2
//   set     NAME VALUE                       a setting the answers were made under
//   input   MTIME_NS SIZE PATH               a configuration file or folder, or a font folder
//   answer  FAMILY BOLD ITALIC PIXELS CHAR FOUND PATH INDEX FACE_FAMILY FACE_BOLD MTIME_NS SIZE
//   end
#include "platform/vcl/graphics/FontMatchCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string_view>

#include "platform/os/File.h"
#include "platform/os/PrivateFiles.h"
#include "platform/os/UserFolders.h"

namespace quorvel::fonts {
namespace {

// The number goes up whenever the same fontconfig answers lead to another choice of face, so
// that a file written by an older program cannot keep a choice this one no longer makes (2: the
// stand-ins for missing faces are chosen by their widths too).
constexpr std::string_view kHeader = "quorvel font matches 2";
constexpr std::size_t kMaxFileBytes = 1 << 20;
constexpr std::size_t kMaxLineBytes = 8192;
constexpr std::size_t kMaxRecords = 8192;

// The environment fontconfig reads its configuration and the default language from.
constexpr const char* kEnvironment[] = {
    "FONTCONFIG_FILE",
    "FONTCONFIG_PATH",
    "FONTCONFIG_SYSROOT",
    "HOME",
    "XDG_CONFIG_HOME",
    "XDG_DATA_HOME",
    "FC_LANG",
    "LANGUAGE",
    "LC_ALL",
    "LC_CTYPE",
    "LANG",
};

// Tabs and line ends would break the record; NUL would cut the path short.
bool Storable(std::string_view text) {
    return text.find_first_of(std::string_view("\t\n\r\0", 4)) == std::string_view::npos;
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseFlag(std::string_view text, bool& out) {
    if (text != "0" && text != "1") return false;
    out = text == "1";
    return true;
}

bool ParseStamp(std::string_view mtime, std::string_view size, std::string_view path, PathStamp& out) {
    out.path = std::string(path);
    return !path.empty() && ParseNumber(mtime, out.mtimeNs) && ParseNumber(size, out.size);
}

bool ReadSmallFile(const std::string& path, std::string& text) {
    return quorvel::os::File::OpenForReading(path).ReadAll(text, kMaxFileBytes);
}

std::string StampFields(const PathStamp& stamp) {
    return std::to_string(stamp.mtimeNs) + "\t" + std::to_string(stamp.size);
}

}  // namespace

PathStamp StampOf(const std::string& path) {
    PathStamp stamp{path, -1, -1};
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        stamp.mtimeNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        stamp.size = static_cast<std::int64_t>(info.st_size);
    }
    return stamp;
}

MatchSettings CurrentMatchSettings() {
    MatchSettings settings;
    for (const char* name : kEnvironment) {
        const char* value = std::getenv(name);
        // "-" for unset keeps an unset variable apart from an empty one.
        settings.emplace_back(name, value != nullptr ? "=" + std::string(value) : "-");
    }
    // fontconfig takes the default language from the process's locale when FC_LANG is unset.
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    settings.emplace_back("locale", locale != nullptr ? locale : "");
    // Configuration may match on the program's name.
    settings.emplace_back("program", program_invocation_short_name);
    return settings;
}

std::string CacheFolder() {
    const std::string base = quorvel::os::CacheHome();
    return base.empty() ? base : base + "/quorvel";
}

std::string DefaultMatchCachePath() {
    const std::string folder = CacheFolder();
    return folder.empty() ? folder : folder + "/font-matches";
}

bool ReadCacheFile(const std::string& path, std::string& contents) {
    return !path.empty() && ReadSmallFile(path, contents);
}

bool ReplaceCacheFile(const std::string& path, const std::string& contents) {
    if (path.empty() || contents.size() > kMaxFileBytes) return false;
    if (!quorvel::os::MakePrivateFolders(quorvel::os::FolderOf(path))) return false;
    std::string temporary = path + ".XXXXXX";
    quorvel::os::File file = quorvel::os::File::CreateTemporary(temporary);
    if (!file.IsOpen()) return false;
    const bool written = file.WriteAll(contents);
    const bool closed = file.Close();
    // Readers see the old file or the new one, never a part of either.
    if (written && closed && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

bool MatchCache::Load(const MatchSettings& settings) {
    entries_.clear();
    inputs_.clear();
    settings_.clear();
    std::string text;
    if (path_.empty() || !ReadSmallFile(path_, text) || !Parse(text, settings)) {
        entries_.clear();
        inputs_.clear();
        settings_.clear();
        return false;
    }
    return true;
}

bool MatchCache::Parse(const std::string& text, const MatchSettings& settings) {
    std::string_view rest(text);
    bool header = false;
    bool ended = false;
    std::size_t records = 0;
    MatchSettings seen;
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        if (newline == std::string_view::npos || newline > kMaxLineBytes || ended || ++records > kMaxRecords)
            return false;
        const std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline + 1);
        if (!header) {
            if (line != kHeader) return false;
            header = true;
            continue;
        }
        const std::vector<std::string_view> field = SplitTabs(line);
        if (field[0] == "end" && field.size() == 1) {
            ended = true;
        } else if (field[0] == "set" && field.size() == 3) {
            seen.emplace_back(std::string(field[1]), std::string(field[2]));
        } else if (field[0] == "input" && field.size() == 4) {
            PathStamp stamp;
            if (!ParseStamp(field[1], field[2], field[3], stamp) || StampOf(stamp.path) != stamp)
                return false;
            inputs_.push_back(stamp);
        } else if (field[0] == "answer" && field.size() == 13) {
            MatchRequest request;
            Entry entry;
            request.family = std::string(field[1]);
            std::uint32_t needed = 0;
            if (!ParseFlag(field[2], request.bold) || !ParseFlag(field[3], request.italic) ||
                !ParseNumber(field[4], request.pixelHeight) || !ParseNumber(field[5], needed) ||
                !ParseFlag(field[6], entry.answer.found) || !ParseNumber(field[8], entry.answer.face.index) ||
                !ParseFlag(field[10], entry.answer.face.bold))
                return false;
            request.needed = needed;
            entry.answer.face.path = std::string(field[7]);
            entry.answer.face.family = std::string(field[9]);
            if (entry.answer.found && !ParseStamp(field[11], field[12], field[7], entry.file)) return false;
            entries_[request] = entry;
        } else {
            return false;
        }
    }
    if (!ended || seen != settings) return false;
    settings_ = std::move(seen);
    return true;
}

const MatchAnswer* MatchCache::Find(const MatchRequest& request) const {
    const auto found = entries_.find(request);
    if (found == entries_.end()) return nullptr;
    const Entry& entry = found->second;
    if (entry.answer.found && StampOf(entry.file.path) != entry.file) return nullptr;
    return &entry.answer;
}

void MatchCache::Rebase(const MatchSettings& settings, std::vector<PathStamp> inputs) {
    if (settings != settings_ || inputs != inputs_) entries_.clear();
    settings_ = settings;
    inputs_ = std::move(inputs);
}

void MatchCache::Store(const MatchRequest& request, const MatchAnswer& answer) {
    if (!Storable(request.family) || !Storable(answer.face.path) || !Storable(answer.face.family)) return;
    Entry entry{answer, {}};
    if (answer.found) {
        entry.file = StampOf(answer.face.path);
        if (entry.file.mtimeNs < 0) return;  // gone already: nothing to vouch for it next time
    }
    entries_[request] = entry;
}

bool MatchCache::Save() const {
    if (path_.empty()) return false;
    std::string text(kHeader);
    text += '\n';
    for (const auto& [name, value] : settings_) {
        if (!Storable(name) || !Storable(value)) return false;
        text += "set\t" + name + "\t" + value + "\n";
    }
    for (const PathStamp& input : inputs_) {
        if (!Storable(input.path) || input.path.empty()) return false;
        text += "input\t" + StampFields(input) + "\t" + input.path + "\n";
    }
    for (const auto& [request, entry] : entries_) {
        const FaceFile& face = entry.answer.face;
        text += "answer\t" + request.family + "\t" + (request.bold ? "1" : "0") + "\t" +
                (request.italic ? "1" : "0") + "\t" + std::to_string(request.pixelHeight) + "\t" +
                std::to_string(static_cast<std::uint32_t>(request.needed)) + "\t" +
                (entry.answer.found ? "1" : "0") + "\t" + face.path + "\t" + std::to_string(face.index) +
                "\t" + face.family + "\t" + (face.bold ? "1" : "0") + "\t" + StampFields(entry.file) + "\n";
    }
    text += "end\n";
    return ReplaceCacheFile(path_, text);
}

}  // namespace quorvel::fonts

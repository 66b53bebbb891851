// A hive file in the REGEDIT4 text format, held so that writing it back changes only what was
// changed: every line keeps the text it was read with (line ends included) until its value is
// replaced, so keys, values and comments of other programs survive byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/WinTypes.h"

namespace quorvel::registry {

struct RegValue {
    std::string name;  // "" is the key's default value, written "@"
    DWORD type = 0;
    std::string data;  // the value's bytes as the registry functions see them
    bool operator==(const RegValue&) const = default;
};

// One logical line: a value, or text that is only carried along (comments, blank lines,
// value deletions). A value line continued with "\" is one entry.
struct RegEntry {
    std::string raw;  // as read; empty for an entry written by us (formatted from value)
    std::optional<RegValue> value;
};

struct RegSection {
    std::string raw;   // the header line as read; empty for a section added by us
    std::string path;  // the full key path, "HKEY_CURRENT_USER\SOFTWARE\..."
    std::vector<RegEntry> entries;
};

class RegDocument {
public:
    // Reads what can be read; lines that cannot are left out and counted in BadLines.
    static RegDocument Parse(std::string_view text);
    std::string Serialize() const;

    // The text was not all readable: it must be kept aside before it is replaced.
    bool Damaged() const { return badSignature_ || !badLines_.empty(); }
    bool BadSignature() const { return badSignature_; }
    // 1-based numbers of the lines that were left out.
    const std::vector<std::size_t>& BadLines() const { return badLines_; }

    // A key exists when it has a section of its own or a key below it has one.
    bool HasKey(std::string_view path) const;
    // The last value of that name in any section of the key (names compared without case).
    const RegValue* FindValue(std::string_view path, std::string_view name) const;
    // Replaces the value where it stands, or adds it to the key's last section, or adds a section.
    void SetValue(std::string_view path, RegValue value);
    // Every value of every section, in file order, with its key path.
    std::vector<std::pair<std::string, RegValue>> AllValues() const;

private:
    RegValue* FindMutableValue(std::string_view path, std::string_view name);

    std::string signature_;  // the "REGEDIT4" line as read
    bool badSignature_ = false;
    std::vector<RegSection> sections_{RegSection{}};  // [0]: the lines before the first header
    std::vector<std::size_t> badLines_;
};

// Text helpers shared by the reader and the writer.
bool SameName(std::string_view a, std::string_view b);  // ASCII case-insensitive, as the registry compares
// The value line without its line end: "name"="text", "name"=dword:..., "name"=hex(N):...
std::string FormatValueLine(const RegValue& value);

}  // namespace quorvel::registry

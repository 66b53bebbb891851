// Reading the REGEDIT4 text format. The reader is strict about each line and lenient about the
// file: a line it cannot read is left out and counted, and the rest is still used.
#include <cstdint>

#include "platform/win/RegistryApi.h"
#include "platform/win/registry/RegDocument.h"

namespace quorvel::registry {

namespace {

// One line of the file: its text as read (line end included) and its content without the line end.
struct PhysicalLine {
    std::string_view raw;
    std::string_view content;
};

class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool Next(PhysicalLine& line) {
        if (pos_ >= text_.size()) return false;
        const std::size_t end = text_.find('\n', pos_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end + 1;
        line.raw = text_.substr(pos_, stop - pos_);
        line.content = line.raw;
        if (line.content.ends_with('\n')) line.content.remove_suffix(1);
        if (line.content.ends_with('\r')) line.content.remove_suffix(1);
        pos_ = stop;
        ++number_;
        return true;
    }
    std::size_t Number() const { return number_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t number_ = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 1 to maxDigits hex digits, the whole of s.
bool ParseHexNumber(std::string_view s, std::size_t maxDigits, std::uint32_t& out) {
    if (s.empty() || s.size() > maxDigits) return false;
    out = 0;
    for (char c : s) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        out = out << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

// A quoted name or string starting at s[0] == '"'; only \\ and \" are escapes in this format.
bool ParseQuoted(std::string_view& s, std::string& out) {
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return true;
        }
        if (c == '\\') {
            if (++i == s.size() || (s[i] != '\\' && s[i] != '"')) return false;
            out += s[i];
        } else {
            out += c;
        }
    }
    return false;
}

// "aa,bb,..." (possibly empty) into bytes.
bool ParseHexBytes(std::string_view s, std::string& out) {
    s = TrimRight(TrimLeft(s));
    if (s.empty()) return true;
    out.reserve(s.size() / 3 + 1);
    for (;;) {
        const std::size_t comma = s.find(',');
        std::uint32_t byte = 0;
        if (!ParseHexNumber(TrimRight(TrimLeft(s.substr(0, comma))), 2, byte)) return false;
        out += static_cast<char>(byte);
        if (comma == std::string_view::npos) return true;
        s.remove_prefix(comma + 1);
    }
}

// The data after "=": a string, a dword or a hex form.
bool ParseData(std::string_view s, RegValue& value) {
    if (s.starts_with('"')) {
        if (!ParseQuoted(s, value.data) || !TrimRight(s).empty()) return false;
        value.type = REG_SZ;
        value.data += '\0';
        return true;
    }
    if (StartsWithNoCase(s, "dword:")) {
        std::uint32_t number = 0;
        if (!ParseHexNumber(TrimRight(s.substr(6)), 8, number)) return false;
        value.type = REG_DWORD;
        for (int i = 0; i < 4; ++i) value.data += static_cast<char>(number >> (8 * i) & 0xFF);
        return true;
    }
    if (StartsWithNoCase(s, "hex:")) {
        value.type = REG_BINARY;
        return ParseHexBytes(s.substr(4), value.data);
    }
    if (StartsWithNoCase(s, "hex(")) {
        const std::size_t close = s.find("):");
        std::uint32_t type = 0;
        if (close == std::string_view::npos || !ParseHexNumber(s.substr(4, close - 4), 8, type)) return false;
        value.type = type;
        return ParseHexBytes(s.substr(close + 2), value.data);
    }
    return false;
}

enum class LineKind { kValue, kKept, kBad };

// The name and the "=" of a value line; returns where the data starts, or npos.
std::size_t ParseNamePart(std::string_view line, std::string& name) {
    std::string_view s = line;
    if (s.starts_with('@')) {
        s.remove_prefix(1);
    } else if (!s.starts_with('"') || !ParseQuoted(s, name)) {
        return std::string_view::npos;
    }
    s = TrimLeft(s);
    if (!s.starts_with('=')) return std::string_view::npos;
    s = TrimLeft(s.substr(1));
    return line.size() - s.size();
}

// A whole value line, continuations joined. "name"=- (a deletion) is kept as text.
LineKind ParseValueLine(std::string_view s, RegValue& value) {
    const std::size_t data = ParseNamePart(s, value.name);
    if (data == std::string_view::npos) return LineKind::kBad;
    s.remove_prefix(data);
    if (TrimRight(s) == "-") return LineKind::kKept;
    return ParseData(s, value) ? LineKind::kValue : LineKind::kBad;
}

// The data of a hex value spreads over lines that end in "\"; any other value is one line.
bool JoinContinuations(LineReader& reader, std::string_view first, std::string& logical, std::string& raw) {
    logical.assign(TrimRight(first));
    std::string name;
    const std::size_t data = ParseNamePart(logical, name);
    const bool hexForm =
        data != std::string_view::npos && StartsWithNoCase(std::string_view(logical).substr(data), "hex");
    while (hexForm && logical.ends_with('\\')) {
        logical.pop_back();
        PhysicalLine next;
        if (!reader.Next(next)) return false;  // cut off in the middle of a value
        raw += next.raw;
        logical += TrimRight(TrimLeft(next.content));
    }
    return true;
}

bool IsSignature(std::string_view content) {
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
    return TrimRight(content) == "REGEDIT4";
}

}  // namespace

RegDocument RegDocument::Parse(std::string_view text) {
    RegDocument doc;
    LineReader reader(text);
    PhysicalLine line;
    if (reader.Next(line)) {
        if (IsSignature(line.content)) {
            doc.signature_ = line.raw;
        } else {
            doc.badSignature_ = true;
            reader = LineReader(text);  // the first line is read again as an ordinary line
        }
    }
    std::string logical;
    while (reader.Next(line)) {
        const std::size_t number = reader.Number();
        std::string_view content = TrimRight(line.content);
        std::vector<RegEntry>& entries = doc.sections_.back().entries;
        if (line.content.find('\0') != std::string_view::npos) {
            doc.badLines_.push_back(number);
        } else if (content.empty() || content.starts_with(';')) {
            entries.push_back(RegEntry{std::string(line.raw), std::nullopt});
        } else if (content.starts_with('[')) {
            if (content.size() < 3 || !content.ends_with(']')) {
                doc.badLines_.push_back(number);
                continue;
            }
            RegSection section;
            section.raw = line.raw;
            section.path = content.substr(1, content.size() - 2);
            doc.sections_.push_back(std::move(section));
        } else {
            std::string raw(line.raw);
            RegValue value;
            LineKind kind = LineKind::kBad;
            if (JoinContinuations(reader, line.content, logical, raw) && doc.sections_.size() > 1) {
                kind = ParseValueLine(logical, value);
            }
            if (kind == LineKind::kBad) {
                doc.badLines_.push_back(number);
            } else {
                entries.push_back(RegEntry{std::move(raw), kind == LineKind::kValue
                                                               ? std::optional(std::move(value))
                                                               : std::nullopt});
            }
        }
    }
    return doc;
}

}  // namespace quorvel::registry

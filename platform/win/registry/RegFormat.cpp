// Writing values in the REGEDIT4 text format. Every type survives a round trip: what the plain
// string and dword forms cannot say exactly is written in the hex(N) form.
#include <cstdio>

#include "platform/win/RegistryApi.h"
#include "platform/win/registry/RegDocument.h"

namespace quorvel::registry {

namespace {

// Past this column a hex list goes on in the next line, as regedit-style files do.
constexpr std::size_t kHexLineWidth = 76;

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

// A REG_SZ that the quoted form gives back byte for byte: text, one final NUL, no line break.
bool HasPlainStringForm(const RegValue& value) {
    if (value.type != REG_SZ || value.data.empty() || value.data.back() != '\0') return false;
    const std::string_view text(value.data.data(), value.data.size() - 1);
    return text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

void AppendHex(std::string& out, const RegValue& value) {
    char number[16];
    if (value.type == REG_BINARY) {
        out += "hex:";
    } else {
        std::snprintf(number, sizeof number, "hex(%x):", value.type);
        out += number;
    }
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        if (i > 0) {
            out += ',';
            if (out.size() - lineStart >= kHexLineWidth) {
                out += "\\\n  ";
                lineStart = out.size() - 2;
            }
        }
        std::snprintf(number, sizeof number, "%02x", static_cast<unsigned char>(value.data[i]));
        out += number;
    }
}

}  // namespace

std::string FormatValueLine(const RegValue& value) {
    std::string out;
    if (value.name.empty()) {
        out += '@';
    } else {
        AppendQuoted(out, value.name);
    }
    out += '=';
    if (HasPlainStringForm(value)) {
        AppendQuoted(out, std::string_view(value.data.data(), value.data.size() - 1));
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i)
            number = number << 8 | static_cast<unsigned char>(value.data[static_cast<std::size_t>(i)]);
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", number);
        out += text;
    } else {
        AppendHex(out, value);
    }
    return out;
}

}  // namespace quorvel::registry

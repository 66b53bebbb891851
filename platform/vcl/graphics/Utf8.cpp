// UTF-8 decoding for canvas text.
#include "platform/vcl/graphics/FontEngine.h"

namespace quorvel::fonts {

// Works through the bytes one sequence at a time; malformed input never fails but turns into
// U+FFFD, and decoding goes on. The reserve suffices, since no byte yields more than one
// character.
std::u32string DecodeUtf8(const std::string& text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t ch = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            // The lead byte gives the length and the top bits; minimum is the smallest value that
            // needs that length. C0 80 decodes to 0, below 0x80, and so counts as overlong.
            length = 2, ch = lead & 0x1Fu, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, ch = lead & 0x0Fu, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, ch = lead & 0x07u, minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        int taken = 1;
        for (; taken < length && i + static_cast<std::size_t>(taken) < text.size(); ++taken) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(taken)]);
            if ((next & 0xC0) != 0x80) break;
            ch = (ch << 6) | (next & 0x3Fu);
        }
        // Truncated, overlong, surrogate or out-of-range sequences are one replacement each.
        if (taken < length || ch < minimum || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Skips just the bytes taken, so the byte that broke the sequence is read again as a
            // lead: E2 41 gives U+FFFD, then 'A'.
            i += static_cast<std::size_t>(taken);
            continue;
        }
        out.push_back(ch);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

}  // namespace quorvel::fonts

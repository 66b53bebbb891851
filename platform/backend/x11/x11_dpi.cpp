/*
 * Turns both desktop density sources into whole dots per inch, with 0 as the shared "no usable
 * value" result; neither function keeps state.
 */
#include "platform/backend/x11/x11_dpi.h"

#include <charconv>

namespace quorvel::backend::x11 {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

int resourceDpi(std::string_view resources) {
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // Without the npos check, end + 1 would wrap to 0 and the last line would repeat forever.
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        int dpi = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
        // The first Xft.dpi line decides, even when malformed: "96.5" gives 96, "96x" gives 0. The
        // end check must precede reading *rest.
        if (error != std::errc{} || (rest != value.data() + value.size() && *rest != '.')) return 0;
        return dpi > 0 ? dpi : 0;
    }
    return 0;
}

// Division truncates: 98304 gives 96, and 1 to 1023 give 0.
int xsettingsDpi(std::optional<int> value) { return value && *value > 0 ? *value / 1024 : 0; }

}  // namespace quorvel::backend::x11

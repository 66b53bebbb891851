#include "platform/win/kernel/Session.h"

#include <cstdlib>

namespace quorvel::kernel {

namespace {

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

std::string NormalizedDisplayName(std::string_view display) {
    // [host]:number[.screen]; the screen is a part of the same display, and "unix" is the local
    // socket, as an empty host is.
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) return std::string(display);
    std::string_view host = display.substr(0, colon);
    std::string_view number = display.substr(colon + 1);
    const std::size_t dot = number.find('.');
    if (dot != std::string_view::npos) {
        if (!AllDigits(number.substr(dot + 1))) return std::string(display);
        number = number.substr(0, dot);
    }
    if (!AllDigits(number)) return std::string(display);
    if (host == "unix") host = {};
    return std::string(host) + ":" + std::string(number);
}

std::string SessionName() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? NormalizedDisplayName(display) : std::string();
}

}  // namespace quorvel::kernel

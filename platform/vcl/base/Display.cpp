/*
 * Brings up the windowing backend and picks the display scale. InitializeDisplay installs the
 * named backend, starts the window services and then sets the scale: the caller's if given,
 * otherwise the one ChooseDisplayScale derives from two environment variables and the desktop's
 * dots per inch. FinalizeDisplay stops following the desktop's density before it ends the window
 * services.
 */
#include "platform/vcl/Display.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "platform/backend/select/BackendSelect.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/WinUser.h"

using quorvel::user::Scale;

namespace {

constexpr int kMaxWholeScale = 4;
// Desktops offer their scales in quarters: 24 dots per inch each.
constexpr int kQuarter = Scale::kUnit / 4;

// A whole positive number, all of the text; 0 otherwise.
int PositiveNumber(const char* text) {
    if (text == nullptr) return 0;
    const char* end = text + std::strlen(text);
    int value = 0;
    const auto [rest, error] = std::from_chars(text, end, value);
    // The number must use up the text: "2" gives 2, while "2x", "1.5" and a value too large for
    // int give 0.
    return error == std::errc{} && rest == end && value > 0 ? value : 0;
}

}  // namespace

std::optional<Scale> ParseDisplayScale(const char* text) {
    if (text == nullptr) return std::nullopt;
    const char* end = text + std::strlen(text);
    int whole = 0;
    const auto [point, error] = std::from_chars(text, end, whole);
    if (error != std::errc{} || point == text || *text == '-' || *text == '+') return std::nullopt;
    // Hundredths, so that 1.25 and 1.75 are exact.
    int hundredths = 0;
    if (point != end) {
        const std::size_t decimals = static_cast<std::size_t>(end - point) - 1;
        if (*point != '.' || decimals < 1 || decimals > 2) return std::nullopt;
        for (const char* digit = point + 1; digit != end; ++digit) {
            if (*digit < '0' || *digit > '9') return std::nullopt;
        }
        hundredths = (point[1] - '0') * 10 + (decimals == 2 ? point[2] - '0' : 0);
    }
    // Tested before the multiplication, which a huge whole part would overflow; "4.50" passes here
    // and fails the range test below.
    if (whole > kMaxWholeScale) return std::nullopt;
    const int value = whole * 100 + hundredths;
    if (value < 100 || value > 100 * kMaxWholeScale) return std::nullopt;
    // Adding 50 rounds to the nearest unit. With 96 units to a whole, "1.25" gives (125 * 96 + 50)
    // / 100 = 120.
    return Scale::FromUnits((value * Scale::kUnit + 50) / 100);
}

Scale ChooseDisplayScale(const char* quorvelScale, const char* gdkScale, int desktopDpi) {
    if (const std::optional<Scale> own = ParseDisplayScale(quorvelScale)) return *own;
    if (const int gdk = PositiveNumber(gdkScale); gdk > 0) return Scale(std::min(gdk, kMaxWholeScale));
    if (desktopDpi <= 0) return Scale(1);
    // Rounds to the nearest quarter, capped at the largest scale: 110 dpi is 4 quarters with 14
    // left over, at least half of 24, so 5 quarters or 120 units.
    return Scale::FromUnits(std::min(desktopDpi / kQuarter + (desktopDpi % kQuarter >= kQuarter / 2 ? 1 : 0),
                                     Scale::kMost / kQuarter) *
                            kQuarter);
}

std::string DesktopBackendName() { return quorvel::backend::desktopBackendName(); }

void InitializeDisplay(const std::string& backendName, std::optional<Scale> scale) {
    try {
        quorvel::backend::installBackend(quorvel::backend::createBackend(backendName));
    } catch (const std::runtime_error& e) {
        throw Exception(e.what());
    }
    InitWindowServices();
    // A scale the user named stays; the desktop's is followed while the program runs.
    const auto desktops = [] {
        return ChooseDisplayScale(std::getenv("QUORVEL_SCALE"), std::getenv("GDK_SCALE"), GetDesktopDpi());
    };
    SetDisplayScale(scale ? *scale : desktops());
    // An empty function goes in when the caller fixed the scale; otherwise the lambda reads the
    // environment and the dpi afresh at each call.
    FollowDesktopDensity(scale ? std::function<Scale()>() : std::function<Scale()>(desktops));
}

void FinalizeDisplay() {
    FollowDesktopDensity(nullptr);
    EndWindowServices();
}

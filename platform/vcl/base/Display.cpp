#include "platform/vcl/Display.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/backend/select/BackendSelect.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/WinUser.h"

namespace {

constexpr int kMaxScale = 4;
constexpr int kBaseDpi = 96;

// A whole positive number, all of the text; 0 otherwise.
int PositiveNumber(const char* text) {
    if (text == nullptr) return 0;
    const char* end = text + std::strlen(text);
    int value = 0;
    const auto [rest, error] = std::from_chars(text, end, value);
    return error == std::errc{} && rest == end && value > 0 ? value : 0;
}

}  // namespace

int ChooseDisplayScale(const char* quorvelScale, const char* gdkScale, int desktopDpi) {
    if (const int own = PositiveNumber(quorvelScale); own >= 1 && own <= kMaxScale) return own;
    if (const int gdk = PositiveNumber(gdkScale); gdk > 0) return std::min(gdk, kMaxScale);
    return std::clamp(desktopDpi / kBaseDpi, 1, kMaxScale);
}

std::string DesktopBackendName() { return quorvel::backend::desktopBackendName(); }

void InitializeDisplay(const std::string& backendName, int scale) {
    try {
        quorvel::backend::installBackend(quorvel::backend::createBackend(backendName));
    } catch (const std::runtime_error& e) {
        throw Exception(e.what());
    }
    InitWindowServices();
    if (scale < 1 || scale > kMaxScale)
        scale = ChooseDisplayScale(std::getenv("QUORVEL_SCALE"), std::getenv("GDK_SCALE"), GetDesktopDpi());
    SetDisplayScale(scale);
}

void FinalizeDisplay() { EndWindowServices(); }

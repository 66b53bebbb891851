// Colour conversions: toolkit colours (0x00BBGGRR, system colours by index) to framebuffer pixels.
#include <array>

#include "platform/vcl/Types.h"

namespace {

// The classic Windows palette by system colour index, as 0xRRGGBB.
constexpr std::array<std::uint32_t, 31> kSystemPalette = {
    0xC0C0C0,  // 0 scroll bar
    0x008080,  // 1 desktop
    0x000080,  // 2 active caption
    0x808080,  // 3 inactive caption
    0xC0C0C0,  // 4 menu
    0xFFFFFF,  // 5 window
    0x000000,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0xFFFFFF,  // 9 caption text
    0xC0C0C0,  // 10 active border
    0xC0C0C0,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x000080,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xC0C0C0,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey text
    0x000000,  // 18 button text
    0xC0C0C0,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x404040,  // 21 3D dark shadow
    0xE0E0E0,  // 22 3D light
    0x000000,  // 23 info text
    0xFFFFE1,  // 24 info background
    0xC0C0C0,  // 25 (unused)
    0x0000FF,  // 26 hot-tracked item
    0x000080,  // 27 gradient of the active caption
    0x808080,  // 28 gradient of the inactive caption
    0x000080,  // 29 menu highlight
    0xC0C0C0,  // 30 menu bar
};

constexpr std::uint32_t SwapRedBlue(std::uint32_t value) {
    return ((value & 0xFFu) << 16) | (value & 0xFF00u) | ((value >> 16) & 0xFFu);
}

}  // namespace

TColor ColorToRGB(TColor color) {
    if ((color & 0xFF000000u) == clSystemColor) {
        const std::uint32_t index = color & 0xFFu;
        // An index beyond the palette has no colour of its own; black keeps it visible.
        return index < kSystemPalette.size() ? SwapRedBlue(kSystemPalette[index]) : clBlack;
    }
    return color & 0x00FFFFFFu;
}

std::uint32_t ColorToPixel(TColor color) { return SwapRedBlue(ColorToRGB(color)); }

TColor PixelToColor(std::uint32_t pixel) { return SwapRedBlue(pixel & 0x00FFFFFFu); }

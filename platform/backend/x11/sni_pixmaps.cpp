/*
 * Turns one icon into a series of scaled pictures, smallest first, each serialised to bytes ready
 * for the bus.
 */
#include "platform/backend/x11/sni_pixmaps.h"

#include "platform/backend/IconScaling.h"

namespace quorvel::backend::x11 {
namespace {

// Panels draw tray icons at 16 to 24 pixels, menus and overviews at 32 and 48.
constexpr int kPixmapSizes[] = {16, 22, 24, 32, 48};

}  // namespace

std::vector<SniPixmap> sniPixmaps(const Image& icon) {
    std::vector<SniPixmap> pixmaps;
    // appendToolTip and the overlay and attention properties pass an empty Image and rely on this
    // to send an empty array.
    if (icon.width <= 0 || icon.height <= 0) return pixmaps;
    for (const int size : kPixmapSizes) {
        const Rect fit = fitIcon({icon.width, icon.height}, {size, size});
        const Image scaled = scaleImage(icon, fit.width(), fit.height());
        SniPixmap pixmap{scaled.width, scaled.height, {}};
        pixmap.bytes.reserve(scaled.argb.size() * 4);
        for (const std::uint32_t pixel : scaled.argb) {
            // Shifting makes the order independent of the machine's own: 0x80FF0000 becomes 80,
            // FF, 00, 00.
            for (const int shift : {24, 16, 8, 0})
                pixmap.bytes.push_back(static_cast<std::uint8_t>(pixel >> shift));
        }
        pixmaps.push_back(std::move(pixmap));
    }
    return pixmaps;
}

}  // namespace quorvel::backend::x11

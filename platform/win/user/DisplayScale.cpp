#include "platform/win/user/DisplayScale.h"

namespace quorvel::user {
namespace {

int Edge(int x, Scale scale) { return static_cast<int>(scale.Edge(x)); }
int PixelAt(int d, Scale scale) { return static_cast<int>(scale.PixelAt(d)); }

}  // namespace

// The window's own pixels are laid on the device from its corner: its size is round(w * s) x
// round(h * s) wherever it is.
quorvel::backend::Rect DeviceBounds(const RECT& bounds, quorvel::backend::Point phase, Scale scale) {
    const int left = Edge(bounds.left, scale) + phase.x;
    const int top = Edge(bounds.top, scale) + phase.y;
    return quorvel::backend::Rect{left, top, left + scale.Length(bounds.right - bounds.left),
                                  top + scale.Length(bounds.bottom - bounds.top)};
}

RECT WindowBounds(const quorvel::backend::Rect& device, quorvel::backend::Point& phase, Scale scale) {
    const int left = PixelAt(device.left, scale);
    const int top = PixelAt(device.top, scale);
    phase = quorvel::backend::Point{device.left - Edge(left, scale), device.top - Edge(top, scale)};
    return RECT{left, top, left + scale.Covering(device.width()), top + scale.Covering(device.height())};
}

quorvel::backend::Rect DeviceArea(const RECT& area, Scale scale) {
    return quorvel::backend::Rect{Edge(area.left, scale), Edge(area.top, scale), Edge(area.right, scale),
                                  Edge(area.bottom, scale)};
}

// The right and bottom edges are the least window edges at or past the device ones.
RECT AreaCovering(const quorvel::backend::Rect& device, Scale scale) {
    return RECT{PixelAt(device.left, scale), PixelAt(device.top, scale), PixelAt(device.right - 1, scale) + 1,
                PixelAt(device.bottom - 1, scale) + 1};
}

}  // namespace quorvel::user

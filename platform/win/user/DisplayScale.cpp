#include "platform/win/user/DisplayScale.h"

namespace quorvel::user {
namespace {

int CeilDiv(int a, int b) { return -FloorDiv(-a, b); }

}  // namespace

quorvel::backend::Rect DeviceBounds(const RECT& bounds, quorvel::backend::Point phase, int scale) {
    return quorvel::backend::Rect{bounds.left * scale + phase.x, bounds.top * scale + phase.y,
                                  bounds.right * scale + phase.x, bounds.bottom * scale + phase.y};
}

RECT WindowBounds(const quorvel::backend::Rect& device, quorvel::backend::Point& phase, int scale) {
    const int left = FloorDiv(device.left, scale);
    const int top = FloorDiv(device.top, scale);
    phase = quorvel::backend::Point{device.left - left * scale, device.top - top * scale};
    return RECT{left, top, left + CeilDiv(device.width(), scale), top + CeilDiv(device.height(), scale)};
}

quorvel::backend::Rect DeviceArea(const RECT& area, int scale) {
    return quorvel::backend::Rect{area.left * scale, area.top * scale, area.right * scale,
                                  area.bottom * scale};
}

RECT AreaCovering(const quorvel::backend::Rect& device, int scale) {
    return RECT{FloorDiv(device.left, scale), FloorDiv(device.top, scale), CeilDiv(device.right, scale),
                CeilDiv(device.bottom, scale)};
}

}  // namespace quorvel::user

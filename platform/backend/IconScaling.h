// Fitting an icon picture to the space a tray, a taskbar or a window switcher gives: smooth
// scaling and alpha compositing, the same on every desktop.
#pragma once

#include <cstdint>

#include "platform/backend/Backend.h"

namespace quorvel::backend {

// The largest rectangle of the icon's shape that fits `box`, centred in it.
Rect fitIcon(Size icon, Size box);

// The part of a window of `window` pixels an icon is drawn in: all of it up to `largest` pixels a
// side, else a centred part `largest` pixels long on that side. Another program (a tray host)
// decides how large the window is; what is allocated and sent for it stays bounded.
Rect drawnIconArea(Size window, int largest);

// Scales a straight-alpha ARGB picture to width x height: area averaging when shrinking,
// bilinear when growing, both on premultiplied colour so transparent pixels do not bleed.
Image scaleImage(const Image& source, int width, int height);

// Blends a straight-alpha ARGB picture over 0x00RRGGBB pixels at (left, top), clipped to them.
void compositeOver(const Image& picture, int left, int top, std::uint32_t* pixels, int width, int height,
                   int stride);

}  // namespace quorvel::backend

// Helpers shared by the gauge's pixel tests.
#pragma once

#include <memory>

#include "GaugesMy/GaugesMy.h"

namespace quorvel::testing {

// Makes the project's test font (family "Quorvel Test") available; safe to call repeatedly.
void RegisterTestFont();
void UseTestFont(TFont& Font, int Height, TColor Color);

// Paints the control into a fresh Width x Height image that starts out filled with Background.
// The control's origin in the image is its position within its parent (0, 0 without one).
std::unique_ptr<TBitmap> Render(TControl& Control, int Width, int Height, TColor Background = clFuchsia);

TColor PixelAt(const TBitmap& Image, int X, int Y);
bool HasColorIn(const TBitmap& Image, const TRect& Area, TColor Color);
// Expects equal sizes and pixels; a failure names the first differing pixels.
void ExpectSameImage(const TBitmap& Actual, const TBitmap& Expected);

}  // namespace quorvel::testing

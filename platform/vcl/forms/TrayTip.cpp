/*
 * Draws a one-line tray tip into an opaque image. The text is measured on the canvas of a still
 * empty bitmap, because the bitmap's size depends on the result; setting the size then aims the
 * same canvas at the new pixels, and the background, frame and text are drawn in that order.
 */
#include "platform/vcl/forms/TrayTip.h"

#include "platform/vcl/Graphics.h"

namespace quorvel::forms {
namespace {

// As the system draws its own tips: the text a few pixels in from a one-pixel frame.
constexpr int kFrame = 1;
constexpr int kPaddingX = 3;
constexpr int kPaddingY = 1;

}  // namespace

quorvel::backend::Image PaintTrayTip(const std::string& tip) {
    TBitmap bitmap;
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Font()->SetColor(clInfoText);
    const int width = canvas.TextWidth(tip) + 2 * (kFrame + kPaddingX);
    const int height = canvas.TextHeight(tip) + 2 * (kFrame + kPaddingY);
    bitmap.SetSize(width, height);
    canvas.Brush()->Color = clInfoBk;
    canvas.FillRect(TRect{0, 0, width, height});
    canvas.Brush()->Color = clInfoText;
    canvas.FrameRect(TRect{0, 0, width, height});
    canvas.Brush()->Style = bsClear;
    canvas.TextOut(kFrame + kPaddingX, kFrame + kPaddingY, tip);

    quorvel::backend::Image picture{bitmap.DeviceWidth(), bitmap.DeviceHeight(), {}};
    picture.argb.reserve(bitmap.Pixels().size());
    // The bitmap's pixels carry no alpha, so white is 0xFFFFFF there and becomes 0xFFFFFFFF here.
    for (const std::uint32_t pixel : bitmap.Pixels()) picture.argb.push_back(0xFF000000u | pixel);
    return picture;
}

}  // namespace quorvel::forms

/*
 * Measures and draws tips of one or more lines. TipExtent and DrawTip split the text with the same
 * Lines and step down by the same LineHeight, so what is drawn fits the measured size; a change to
 * one must be made in the other. PaintTip turns the drawn bitmap into an opaque image.
 */
#include "platform/vcl/forms/TipPicture.h"

#include <algorithm>
#include <vector>

namespace quorvel::forms {
namespace {

// As the system draws its own tips: the text a few pixels in from a one-pixel frame.
constexpr int kFrame = 1;
constexpr int kPaddingX = 3;
constexpr int kPaddingY = 1;

// Gives at least one line: empty text yields one empty line, and "a\n" yields "a" and an empty
// line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (true) {
        const std::string::size_type end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

// An empty line keeps the height of a line of text.
int LineHeight(TCanvas& canvas, const std::string& line) {
    return canvas.TextHeight(line.empty() ? " " : line);
}

}  // namespace

TPoint TipExtent(const std::string& text) {
    TCanvas canvas;
    int width = 0;
    int height = 0;
    for (const std::string& line : Lines(text)) {
        width = std::max(width, canvas.TextWidth(line));
        height += LineHeight(canvas, line);
    }
    // Frame and padding count on both sides: a widest line of 50 and two lines of 13 give 58 by
    // 30.
    return TPoint{width + 2 * (kFrame + kPaddingX), height + 2 * (kFrame + kPaddingY)};
}

void DrawTip(TBitmap& bitmap, const std::string& text) {
    const TPoint size = TipExtent(text);
    bitmap.SetSize(size.X, size.Y);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Font()->SetColor(clInfoText);
    canvas.Brush()->Color = clInfoBk;
    canvas.Brush()->Style = bsSolid;
    canvas.FillRect(TRect{0, 0, size.X, size.Y});
    canvas.Brush()->Color = clInfoText;
    canvas.FrameRect(TRect{0, 0, size.X, size.Y});
    // The text is drawn over the background already filled, without a brush background of its own.
    canvas.Brush()->Style = bsClear;
    int top = kFrame + kPaddingY;
    for (const std::string& line : Lines(text)) {
        canvas.TextOut(kFrame + kPaddingX, top, line);
        top += LineHeight(canvas, line);
    }
}

quorvel::backend::Image PaintTip(const std::string& text) {
    TBitmap bitmap;
    DrawTip(bitmap, text);
    quorvel::backend::Image picture{bitmap.DeviceWidth(), bitmap.DeviceHeight(), {}};
    picture.argb.reserve(bitmap.Pixels().size());
    for (const std::uint32_t pixel : bitmap.Pixels()) picture.argb.push_back(0xFF000000u | pixel);
    return picture;
}

}  // namespace quorvel::forms

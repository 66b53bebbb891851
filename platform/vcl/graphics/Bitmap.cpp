// TBitmap: an owned RGB pixel array with a canvas aimed at it.
#include <algorithm>
#include <limits>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/WinUser.h"

namespace {
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;  // 256 MB of pixels
}

TBitmap::TBitmap() : scale_(GetDisplayScale()) { Resize(0, 0); }

TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int width) { Resize(width, height_); }

void TBitmap::SetHeight(int height) { Resize(width_, height); }

void TBitmap::SetSize(int width, int height) { Resize(width, height); }

// Keeps the pixels that fit in the new size and makes the new ones white. The canvas is aimed
// at the new array every time, because the array moves when it grows.
void TBitmap::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != width_ || height != height_) {
        // Refused before allocating: a runaway size must fail as an error, not take the memory.
        if (static_cast<std::int64_t>(width) * height > kMaxPixels / (scale_ * scale_))
            throw EOutOfResources(Format("Bitmap of %d x %d pixels is too large", width, height));
        const std::int64_t rowPixels = std::int64_t{width} * scale_;
        const std::int64_t oldRowPixels = std::int64_t{width_} * scale_;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(rowPixels * height * scale_), 0xFFFFFFu);
        const std::int64_t keepW = std::min(rowPixels, oldRowPixels);
        const std::int64_t keepH = std::int64_t{std::min(height, height_)} * scale_;
        for (std::int64_t y = 0; y < keepH; ++y)
            std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y * oldRowPixels), keepW,
                        pixels.begin() + static_cast<std::ptrdiff_t>(y * rowPixels));
        pixels_ = std::move(pixels);
        width_ = width;
        height_ = height;
    }
    TSurface surface;
    surface.pixels = pixels_.empty() ? nullptr : pixels_.data();
    surface.width = width_ * scale_;
    surface.height = height_ * scale_;
    surface.stride = width_ * scale_;
    surface.clip = TRect{0, 0, width_, height_};
    surface.scale = scale_;
    canvas_.SetSurface(surface);
}

void TBitmap::DrawOn(TCanvas& canvas, int x, int y) {
    // Beyond this the picture's right or bottom edge would not fit in an int; it cannot show.
    if (x > std::numeric_limits<int>::max() - width_ || y > std::numeric_limits<int>::max() - height_) return;
    canvas.CopyRect(Bounds(x, y, width_, height_), canvas_, TRect{0, 0, width_, height_});
}

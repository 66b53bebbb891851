// TBitmap: an owned RGB pixel array with a canvas aimed at it.
#include <algorithm>
#include <limits>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/WinUser.h"

namespace {
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;  // 256 MB of pixels
}

TBitmap::TBitmap() : scale_(GetDisplayScale()) { Resize(0, 0, grid_); }

TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int width) { Resize(width, height_, grid_); }

void TBitmap::SetHeight(int height) { Resize(width_, height, grid_); }

void TBitmap::SetSize(int width, int height) { Resize(width, height, grid_); }

void TBitmap::SetGrid(TPoint grid) { Resize(width_, height_, grid); }

// Keeps the pixels that fit in the new size and makes the new ones white. The canvas is aimed
// at the new array every time, because the array moves when it grows.
void TBitmap::Resize(int width, int height, TPoint grid) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // On the window's grid, each pixel has the device pixels the window gives it there.
    const auto length = [&](int size, int at) {
        return static_cast<std::int64_t>(scale_.Edge(std::int64_t{at} + size) - scale_.Edge(at));
    };
    if (width != width_ || height != height_ || !(grid == grid_)) {
        // Refused before allocating: a runaway size must fail as an error, not take the memory.
        const std::int64_t most = std::int64_t{scale_.Length(1)} * scale_.Length(1);
        if (static_cast<std::int64_t>(width) * height > kMaxPixels / most)
            throw EOutOfResources(Format("Bitmap of %d x %d pixels is too large", width, height));
        const std::int64_t rowPixels = length(width, grid.X);
        const std::int64_t rows = length(height, grid.Y);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(rowPixels * rows), 0xFFFFFFu);
        if (grid == grid_) {
            const std::int64_t keepW = std::min<std::int64_t>(rowPixels, deviceWidth_);
            const std::int64_t keepH = std::min<std::int64_t>(rows, deviceHeight_);
            for (std::int64_t y = 0; y < keepH; ++y)
                std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y * deviceWidth_), keepW,
                            pixels.begin() + static_cast<std::ptrdiff_t>(y * rowPixels));
        }
        pixels_ = std::move(pixels);
        width_ = width;
        height_ = height;
        deviceWidth_ = static_cast<int>(rowPixels);
        deviceHeight_ = static_cast<int>(rows);
        grid_ = grid;
    }
    TSurface surface;
    surface.pixels = pixels_.empty() ? nullptr : pixels_.data();
    surface.width = deviceWidth_;
    surface.height = deviceHeight_;
    surface.stride = deviceWidth_;
    surface.clip = TRect{0, 0, width_, height_};
    surface.scale = scale_;
    surface.grid = grid_;
    canvas_.SetSurface(surface);
}

void TBitmap::DrawOn(TCanvas& canvas, int x, int y) {
    // Beyond this the picture's right or bottom edge would not fit in an int; it cannot show.
    if (x > std::numeric_limits<int>::max() - width_ || y > std::numeric_limits<int>::max() - height_) return;
    canvas.CopyRect(Bounds(x, y, width_, height_), canvas_, TRect{0, 0, width_, height_});
}

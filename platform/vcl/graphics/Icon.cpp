// TIcon: a picture with transparency, kept in the process-wide icon table.
#include "platform/vcl/graphics/Raster.h"

TIcon::TIcon() = default;

TIcon::~TIcon() { ReleaseIconImage(handle_); }

int TIcon::Width() const {
    const IconImage* image = IconImageOf(handle_);
    return image != nullptr ? image->width : 0;
}

int TIcon::Height() const {
    const IconImage* image = IconImageOf(handle_);
    return image != nullptr ? image->height : 0;
}

bool TIcon::Empty() const { return Width() <= 0 || Height() <= 0; }

void TIcon::SetImage(int width, int height, std::vector<std::uint32_t> argb) {
    ReleaseIconImage(handle_);
    handle_ = 0;
    if (width > 0 && height > 0) {
        // A short pixel array is padded with transparent pixels rather than read past its end.
        argb.resize(static_cast<std::size_t>(width) * height, 0);
        handle_ = RegisterIconImage(IconImage{width, height, std::move(argb)});
    }
    if (OnChange) OnChange(this);
}

void TIcon::Assign(const TIcon* source) {
    if (source == this) return;
    const IconImage* image = source != nullptr ? IconImageOf(source->handle_) : nullptr;
    if (image == nullptr) {
        SetImage(0, 0, {});
        return;
    }
    SetImage(image->width, image->height, image->argb);
}

// Icons are blended by their own alpha whatever the canvas's copy mode, as icons always are.
void TIcon::DrawOn(TCanvas& canvas, int x, int y) {
    const IconImage* image = IconImageOf(handle_);
    if (image == nullptr) return;
    // On a scaled surface each picture pixel covers the block of device pixels of its surface pixel.
    const TSurface& s = canvas.Surface();
    using quorvel::raster::i64;
    const i64 x0 = i64{x} + s.origin.X;
    const i64 y0 = i64{y} + s.origin.Y;
    const i64 left = quorvel::raster::DeviceX(s, x0);
    const i64 top = quorvel::raster::DeviceY(s, y0);
    const TRect visible = quorvel::raster::ClipRect(quorvel::raster::WritableArea(s), left, top,
                                                    quorvel::raster::DeviceX(s, x0 + image->width),
                                                    quorvel::raster::DeviceY(s, y0 + image->height));
    for (int row = visible.Top; row < visible.Bottom; ++row) {
        const std::uint32_t* from =
            image->argb.data() + (quorvel::raster::SurfaceY(s, row) - y0) * image->width;
        std::uint32_t* to = quorvel::raster::PixelAt(s, 0, row);
        for (int col = visible.Left; col < visible.Right; ++col) {
            const std::uint32_t pixel = from[quorvel::raster::SurfaceX(s, col) - x0];
            const unsigned alpha = pixel >> 24;
            if (alpha != 0) to[col] = quorvel::raster::Blend(to[col], pixel & 0x00FFFFFFu, alpha);
        }
    }
}

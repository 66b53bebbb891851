// TCanvas: rectangles, pixels, lines and block transfers onto its surface.
#include <algorithm>
#include <vector>

#include "platform/vcl/graphics/Raster.h"

using quorvel::raster::i64;

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

void TCanvas::FillRect(const TRect& rect) {
    if (brush_.Style == bsClear) return;
    quorvel::raster::FillArea(surface_, quorvel::raster::CanvasToSurface(surface_, rect),
                              ColorToPixel(brush_.Color));
}

namespace {

// The four one-pixel sides of a canvas rectangle.
void FrameSides(const TSurface& s, const TRect& rect, std::uint32_t pixel) {
    const TRect area = quorvel::raster::WritableArea(s);
    const i64 left = i64{rect.Left} + s.origin.X;
    const i64 top = i64{rect.Top} + s.origin.Y;
    const i64 right = i64{rect.Right} + s.origin.X;
    const i64 bottom = i64{rect.Bottom} + s.origin.Y;
    quorvel::raster::FillArea(s, quorvel::raster::ScaledClipRect(s, area, left, top, right, top + 1), pixel);
    quorvel::raster::FillArea(s, quorvel::raster::ScaledClipRect(s, area, left, bottom - 1, right, bottom),
                              pixel);
    quorvel::raster::FillArea(s, quorvel::raster::ScaledClipRect(s, area, left, top, left + 1, bottom),
                              pixel);
    quorvel::raster::FillArea(s, quorvel::raster::ScaledClipRect(s, area, right - 1, top, right, bottom),
                              pixel);
}

}  // namespace

void TCanvas::FrameRect(const TRect& rect) {
    if (rect.IsEmpty() || brush_.Style == bsClear) return;
    FrameSides(surface_, rect, ColorToPixel(brush_.Color));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    const TRect box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    if (box.IsEmpty()) return;
    if (brush_.Style != bsClear) {
        // 64-bit: the interior of a box at the int limits must not overflow.
        const TRect area = quorvel::raster::WritableArea(surface_);
        quorvel::raster::FillArea(
            surface_,
            quorvel::raster::ScaledClipRect(
                surface_, area, i64{box.Left} + 1 + surface_.origin.X, i64{box.Top} + 1 + surface_.origin.Y,
                i64{box.Right} - 1 + surface_.origin.X, i64{box.Bottom} - 1 + surface_.origin.Y),
            ColorToPixel(brush_.Color));
    }
    FrameSides(surface_, box, ColorToPixel(pen_.Color));
}

void TCanvas::MoveTo(int x, int y) { penPos_ = TPoint{x, y}; }

void TCanvas::LineTo(int x, int y) {
    const TPoint from = penPos_;
    penPos_ = TPoint{x, y};
    const i64 ox = surface_.origin.X;
    const i64 oy = surface_.origin.Y;
    quorvel::raster::DrawLine(surface_, quorvel::raster::WritableArea(surface_), from.X + ox, from.Y + oy,
                              x + ox, y + oy, ColorToPixel(pen_.Color), false);
}

TColor TCanvas::Pixel(int x, int y) const {
    const i64 sx = (i64{x} + surface_.origin.X) * surface_.scale;
    const i64 sy = (i64{y} + surface_.origin.Y) * surface_.scale;
    const TRect area = quorvel::raster::WritableArea(surface_);
    if (sx < area.Left || sx >= area.Right || sy < area.Top || sy >= area.Bottom) return CLR_INVALID;
    return PixelToColor(*quorvel::raster::PixelAt(surface_, static_cast<int>(sx), static_cast<int>(sy)));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    quorvel::raster::Plot(surface_, quorvel::raster::WritableArea(surface_), i64{x} + surface_.origin.X,
                          i64{y} + surface_.origin.Y, ColorToPixel(color));
}

namespace {

// The source pixels of a transfer. When source and destination share their pixels the block is
// copied first, so that a canvas may copy onto itself in any direction.
struct SourceView {
    TRect bounds;  // source surface coordinates, within the source surface
    const std::uint32_t* base = nullptr;
    std::ptrdiff_t stride = 0;
    std::vector<std::uint32_t> copy;
    const std::uint32_t& At(i64 x, i64 y) const {
        return base[(y - bounds.Top) * stride + (x - bounds.Left)];
    }
    bool Contains(i64 x, i64 y) const {
        return x >= bounds.Left && x < bounds.Right && y >= bounds.Top && y < bounds.Bottom;
    }
};

void ViewSource(SourceView& view, const TSurface& s, bool aliased, i64 left, i64 top, i64 right, i64 bottom) {
    if (s.pixels == nullptr) return;
    view.bounds = quorvel::raster::ClipRect(TRect{0, 0, s.width, s.height}, left, top, right, bottom);
    if (view.bounds.IsEmpty()) return;
    if (!aliased) {
        view.base = quorvel::raster::PixelAt(s, view.bounds.Left, view.bounds.Top);
        view.stride = s.stride;
        return;
    }
    view.copy.reserve(static_cast<std::size_t>(view.bounds.Width()) * view.bounds.Height());
    for (int y = view.bounds.Top; y < view.bounds.Bottom; ++y)
        view.copy.insert(view.copy.end(), quorvel::raster::PixelAt(s, view.bounds.Left, y),
                         quorvel::raster::PixelAt(s, view.bounds.Right, y));
    view.base = view.copy.data();
    view.stride = view.bounds.Width();
}

}  // namespace

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
    if (dest.IsEmpty()) return;
    const TRect target = quorvel::raster::CanvasToSurface(surface_, dest);
    if (target.IsEmpty()) return;
    if (copyMode_ == cmBlackness || copyMode_ == cmWhiteness) {
        quorvel::raster::FillArea(surface_, target, copyMode_ == cmBlackness ? 0x000000u : 0xFFFFFFu);
        return;
    }
    if (sourceRect.IsEmpty()) return;
    // Both sides in device pixels from here on.
    const TSurface& from = source.surface_;
    const i64 fromScale = from.scale;
    const i64 toScale = surface_.scale;
    const i64 srcLeft = (i64{sourceRect.Left} + from.origin.X) * fromScale;
    const i64 srcTop = (i64{sourceRect.Top} + from.origin.Y) * fromScale;
    SourceView block;
    ViewSource(block, from, from.pixels == surface_.pixels, srcLeft, srcTop,
               (i64{sourceRect.Right} + from.origin.X) * fromScale,
               (i64{sourceRect.Bottom} + from.origin.Y) * fromScale);
    if (block.base == nullptr) return;

    // Destination pixel -> source pixel, stretching by nearest neighbour when the sizes differ.
    const i64 destLeft = (i64{dest.Left} + surface_.origin.X) * toScale;
    const i64 destTop = (i64{dest.Top} + surface_.origin.Y) * toScale;
    const i64 destW = (i64{dest.Right} - dest.Left) * toScale,
              destH = (i64{dest.Bottom} - dest.Top) * toScale;
    const i64 srcW = (i64{sourceRect.Right} - sourceRect.Left) * fromScale;
    const i64 srcH = (i64{sourceRect.Bottom} - sourceRect.Top) * fromScale;
    const bool invert = copyMode_ == cmSrcInvert;
    const bool sameSize = destW == srcW && destH == srcH;
    const i64 shiftX = srcLeft - destLeft;
    for (int y = target.Top; y < target.Bottom; ++y) {
        const i64 sy = srcTop + (sameSize ? y - destTop : quorvel::raster::MulDiv(y - destTop, srcH, destH));
        if (sy < block.bounds.Top || sy >= block.bounds.Bottom) continue;
        std::uint32_t* row = quorvel::raster::PixelAt(surface_, 0, y);
        if (sameSize) {
            // The common case, a plain copy: one run per row.
            const i64 first = std::max<i64>(target.Left, block.bounds.Left - shiftX);
            const i64 end = std::min<i64>(target.Right, block.bounds.Right - shiftX);
            if (first >= end) continue;
            const std::uint32_t* src = &block.At(first + shiftX, sy);
            if (invert) {
                for (i64 x = first; x < end; ++x) row[x] ^= *src++;
            } else {
                std::copy(src, src + (end - first), row + first);
            }
            continue;
        }
        for (int x = target.Left; x < target.Right; ++x) {
            const i64 sx = srcLeft + quorvel::raster::MulDiv(x - destLeft, srcW, destW);
            if (!block.Contains(sx, sy)) continue;
            const std::uint32_t pixel = block.At(sx, sy);
            row[x] = invert ? row[x] ^ pixel : pixel;
        }
    }
}

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
    if (!graphic.Empty()) graphic.DrawOn(*this, x, y);
}

// TCanvas: rectangles, pixels, lines and block transfers onto its surface.
#include <algorithm>
#include <vector>

#include "platform/vcl/graphics/Raster.h"

using quorvel::raster::i64;

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

// A clear brush paints nothing. The rectangle is in canvas coordinates and is turned into surface
// device pixels before filling.
void TCanvas::FillRect(const TRect& rect) {
    if (brush_.Style == bsClear) return;
    quorvel::raster::FillArea(surface_, quorvel::raster::CanvasToSurface(surface_, rect),
                              ColorToPixel(brush_.Color));
}

namespace {

// The four one-pixel sides of a canvas rectangle.
void FrameSides(const TSurface& s, const TRect& rect, std::uint32_t pixel) {
    // The edges are widened to 64 bits before the origin is added, so that neither the sum nor the
    // step of one pixel can overflow. For a box from 0 to 10 the sides cover 0 to 1 and 9 to 10;
    // the corners are filled twice with the same colour, which does no harm.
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

// The frame takes the brush colour, unlike Rectangle, whose frame takes the pen's. An empty
// rectangle must stop here: with left and right both 5, the sides would still be drawn at 5 to 6
// and 4 to 5.
void TCanvas::FrameRect(const TRect& rect) {
    if (rect.IsEmpty() || brush_.Style == bsClear) return;
    FrameSides(surface_, rect, ColorToPixel(brush_.Color));
}

// The corners may come in any order: (10, 10, 0, 0) draws the same box as (0, 0, 10, 10). The
// brush fills the inside, here 1 to 9, and the pen draws the frame even when the brush is clear.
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

// The pen moves to the new point whatever part of the line can be seen, so a chain of calls stays
// connected. Its position is kept without the surface origin, which is added to both ends at
// drawing time.
void TCanvas::LineTo(int x, int y) {
    const TPoint from = penPos_;
    penPos_ = TPoint{x, y};
    const i64 ox = surface_.origin.X;
    const i64 oy = surface_.origin.Y;
    quorvel::raster::DrawLine(surface_, quorvel::raster::WritableArea(surface_), from.X + ox, from.Y + oy,
                              x + ox, y + oy, ColorToPixel(pen_.Color), false);
}

// Reads the device pixel at the canvas pixel's left and top edge, even where the scale gives it
// several. A point outside the writable area gives CLR_INVALID.
TColor TCanvas::Pixel(int x, int y) const {
    const i64 sx = quorvel::raster::DeviceX(surface_, i64{x} + surface_.origin.X);
    const i64 sy = quorvel::raster::DeviceY(surface_, i64{y} + surface_.origin.Y);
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
    // The pixel at the top-left corner of bounds, in the source's own array or in copy; null when
    // there is nothing to read.
    const std::uint32_t* base = nullptr;
    std::ptrdiff_t stride = 0;
    // Filled when the pixels are shared. base then points into it, so a copied SourceView would
    // still read from the first one's vector.
    std::vector<std::uint32_t> copy;
    // Does not check its arguments: the caller keeps them within bounds. With bounds starting at
    // (4, 2) and a stride of 10, the pixel at (6, 3) is base[12].
    const std::uint32_t& At(i64 x, i64 y) const {
        return base[(y - bounds.Top) * stride + (x - bounds.Left)];
    }
    bool Contains(i64 x, i64 y) const {
        return x >= bounds.Left && x < bounds.Right && y >= bounds.Top && y < bounds.Bottom;
    }
};

// Clips the wanted block to the source surface, in device pixels. Without pixels, or with nothing
// left after clipping, base stays null, and CopyRect takes that as the sign to stop.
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
    // Taken after the last insert, since a growing vector may move its pixels. The copy's rows are
    // packed, so its stride is the block's width.
    view.base = view.copy.data();
    view.stride = view.bounds.Width();
}

}  // namespace

// Copies, inverts or stretches a block of the source onto this canvas. The destination is clipped
// first, then the source block; after that, one of two paths runs: whole runs when the device
// grids match, or a lookup for each destination pixel when they do not.
void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
    if (dest.IsEmpty()) return;
    const TRect target = quorvel::raster::CanvasToSurface(surface_, dest);
    if (target.IsEmpty()) return;
    // These two modes need no source, so they are handled before the source rectangle is looked at
    // and fill even when it is empty.
    if (copyMode_ == cmBlackness || copyMode_ == cmWhiteness) {
        quorvel::raster::FillArea(surface_, target, copyMode_ == cmBlackness ? 0x000000u : 0xFFFFFFu);
        return;
    }
    if (sourceRect.IsEmpty()) return;
    // Both sides in device pixels from here on.
    const TSurface& from = source.surface_;
    const i64 srcL = i64{sourceRect.Left} + from.origin.X, srcT = i64{sourceRect.Top} + from.origin.Y;
    const i64 srcR = i64{sourceRect.Right} + from.origin.X, srcB = i64{sourceRect.Bottom} + from.origin.Y;
    const i64 dstL = i64{dest.Left} + surface_.origin.X, dstT = i64{dest.Top} + surface_.origin.Y;
    // The unclipped corner, kept apart from block.bounds: positions are counted from here, so
    // clipping drops pixels without shifting the rest.
    const i64 srcLeft = quorvel::raster::DeviceX(from, srcL);
    const i64 srcTop = quorvel::raster::DeviceY(from, srcT);
    SourceView block;
    ViewSource(block, from, from.pixels == surface_.pixels, srcLeft, srcTop,
               quorvel::raster::DeviceX(from, srcR), quorvel::raster::DeviceY(from, srcB));
    if (block.base == nullptr) return;

    const i64 destLeft = quorvel::raster::DeviceX(surface_, dstL);
    const i64 destTop = quorvel::raster::DeviceY(surface_, dstT);
    const bool invert = copyMode_ == cmSrcInvert;
    const bool sameSurfaceSize =
        dest.Right - i64{dest.Left} == srcR - srcL && dest.Bottom - i64{dest.Top} == srcB - srcT;
    // Both pictures on the same device grid: a plain copy, one run per row.
    const bool sameScale = from.scale == surface_.scale;
    // Equal size and scale are not enough. At a scale of 1.5, a shift of two surface pixels is
    // exactly three device pixels, but a shift of one is one and a half, and no single device
    // shift would then suit the whole block.
    const bool sameGrid = sameSurfaceSize && sameScale &&
                          surface_.scale.Aligned(dstL + surface_.grid.X - srcL - from.grid.X) &&
                          surface_.scale.Aligned(dstT + surface_.grid.Y - srcT - from.grid.Y);
    if (sameGrid) {
        // Added to a destination column, this gives its source column. With the source at 4 and
        // the destination at 10 it is -6, so a block spanning 4 to 8 can fill columns 10 to 14 at
        // most.
        const i64 shiftX = srcLeft - destLeft;
        for (int y = target.Top; y < target.Bottom; ++y) {
            const i64 sy = srcTop + (y - destTop);
            if (sy < block.bounds.Top || sy >= block.bounds.Bottom) continue;
            std::uint32_t* row = quorvel::raster::PixelAt(surface_, 0, y);
            const i64 first = std::max<i64>(target.Left, block.bounds.Left - shiftX);
            const i64 end = std::min<i64>(target.Right, block.bounds.Right - shiftX);
            if (first >= end) continue;
            const std::uint32_t* src = &block.At(first + shiftX, sy);
            if (invert) {
                // XOR with the source: the same block drawn a second time from unchanged pixels
                // restores what was there.
                for (i64 x = first; x < end; ++x) row[x] ^= *src++;
            } else {
                std::copy(src, src + (end - first), row + first);
            }
        }
        return;
    }
    // Otherwise each destination device pixel takes a source device pixel: window pixel by window
    // pixel where both have the same scale and size in surface pixels (every edge stays where the
    // destination's grid puts it), stretched by nearest neighbour where they differ.
    const auto sourceIndex = [&](i64 d, bool horizontal) -> i64 {
        const TSurface& to = surface_;
        if (sameSurfaceSize && sameScale) {
            // Finds the surface pixel u that holds d and how far into it d lies, then goes equally
            // far into the matching source pixel v. The offset is held to v's last device pixel:
            // if u is two device pixels wide and v one, both take that one. The inner max keeps
            // the offset from going negative when v has no device pixel.
            const i64 u = horizontal ? quorvel::raster::SurfaceX(to, d) : quorvel::raster::SurfaceY(to, d);
            const i64 within =
                d - (horizontal ? quorvel::raster::DeviceX(to, u) : quorvel::raster::DeviceY(to, u));
            const i64 v = horizontal ? u - dstL + srcL : u - dstT + srcT;
            const i64 start =
                horizontal ? quorvel::raster::DeviceX(from, v) : quorvel::raster::DeviceY(from, v);
            const i64 end =
                horizontal ? quorvel::raster::DeviceX(from, v + 1) : quorvel::raster::DeviceY(from, v + 1);
            return start + std::min(within, std::max<i64>(end - start - 1, 0));
        }
        // The sizes run between unclipped edges, so a partly hidden picture is stretched as if it
        // were whole. From 4 source pixels to 8, offset 6 reads offset 6 * 4 / 8 = 3.
        const i64 destSize = horizontal
                                 ? quorvel::raster::DeviceX(to, i64{dest.Right} + to.origin.X) - destLeft
                                 : quorvel::raster::DeviceY(to, i64{dest.Bottom} + to.origin.Y) - destTop;
        const i64 srcSize = horizontal ? quorvel::raster::DeviceX(from, srcR) - srcLeft
                                       : quorvel::raster::DeviceY(from, srcB) - srcTop;
        return (horizontal ? srcLeft : srcTop) +
               quorvel::raster::MulDiv(d - (horizontal ? destLeft : destTop), srcSize, destSize);
    };
    // A column's source does not depend on the row, so it is worked out once here, indexed from
    // target.Left.
    std::vector<i64> columns(static_cast<std::size_t>(target.Width()));
    for (int x = target.Left; x < target.Right; ++x)
        columns[static_cast<std::size_t>(x - target.Left)] = sourceIndex(x, true);
    for (int y = target.Top; y < target.Bottom; ++y) {
        const i64 sy = sourceIndex(y, false);
        if (sy < block.bounds.Top || sy >= block.bounds.Bottom) continue;
        std::uint32_t* row = quorvel::raster::PixelAt(surface_, 0, y);
        for (int x = target.Left; x < target.Right; ++x) {
            const i64 sx = columns[static_cast<std::size_t>(x - target.Left)];
            // A pixel whose source lies outside the clipped block keeps its old colour, as do rows
            // without a source.
            if (!block.Contains(sx, sy)) continue;
            const std::uint32_t pixel = block.At(sx, sy);
            row[x] = invert ? row[x] ^ pixel : pixel;
        }
    }
}

// The graphic draws itself: a TBitmap comes back through CopyRect, so this canvas's copy mode
// applies to it.
void TCanvas::Draw(int x, int y, TGraphic& graphic) {
    if (!graphic.Empty()) graphic.DrawOn(*this, x, y);
}

// Ellipse and Pie. Geometry is worked out in doubled coordinates (pixel centres at odd values)
// so that the box's centre and every pixel centre are whole numbers and figures come out
// symmetric: the left end of each row is the mirror image of its right end.
#include <cmath>
#include <optional>

#include "platform/vcl/graphics/Raster.h"

using quorvel::raster::i64;

namespace {

struct Span {
    i64 left;
    i64 right;  // inclusive
};

// Half of v rounded down, also for negative v.
i64 FloorHalf(i64 v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

// The box of a figure in surface coordinates, corners sorted.
struct Box {
    i64 left, top, right, bottom;  // right and bottom excluded
    i64 SumX() const { return left + right; }
    i64 SumY() const { return top + bottom; }
    i64 Width() const { return right - left; }
    i64 Height() const { return bottom - top; }
};

Box SortedBox(const TSurface& s, int x1, int y1, int x2, int y2) {
    return Box{i64{std::min(x1, x2)} + s.origin.X, i64{std::min(y1, y2)} + s.origin.Y,
               i64{std::max(x1, x2)} + s.origin.X, i64{std::max(y1, y2)} + s.origin.Y};
}

// The pixels of row y whose centres lie inside the ellipse inscribed in the box.
std::optional<Span> EllipseRow(const Box& box, i64 y) {
    if (y < box.top || y >= box.bottom) return std::nullopt;
    const double dy = static_cast<double>(2 * y + 1 - box.SumY()) / static_cast<double>(box.Height());
    const double halfWidth = static_cast<double>(box.Width()) * std::sqrt(std::max(0.0, 1.0 - dy * dy));
    const i64 right = static_cast<i64>(std::floor((static_cast<double>(box.SumX() - 1) + halfWidth) / 2.0));
    const i64 left = box.SumX() - 1 - right;
    if (left > right) return std::nullopt;
    return Span{left, right};
}

// Calls paint(y, span, inner) for every visible row of the ellipse; `inner` is the part of the
// row that is interior (all four neighbours inside), possibly empty. Whatever else of the span
// is the outline.
template <typename Paint>
void ForEachEllipseRow(const Box& box, const TRect& area, Paint paint) {
    const i64 top = std::max<i64>(box.top, area.Top);
    const i64 bottom = std::min<i64>(box.bottom, area.Bottom);
    for (i64 y = top; y < bottom; ++y) {
        const std::optional<Span> row = EllipseRow(box, y);
        if (!row) continue;
        Span inner{row->left + 1, row->right - 1};
        for (i64 neighbour : {y - 1, y + 1}) {
            const std::optional<Span> next = EllipseRow(box, neighbour);
            if (!next) {
                inner = Span{1, 0};
                break;
            }
            inner.left = std::max(inner.left, next->left);
            inner.right = std::min(inner.right, next->right);
        }
        paint(y, *row, inner);
    }
}

struct Vec {
    double x, y;
};
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// The sweep of a pie: counterclockwise on screen from `start` to `end`. Vectors are in doubled
// coordinates with y pointing up, so that counterclockwise is the usual positive turn.
class Sweep {
public:
    Sweep(Vec start, Vec end) : start_(start), end_(end) {
        const double turn = Cross(start, end);
        const bool zero = (start.x == 0 && start.y == 0) || (end.x == 0 && end.y == 0);
        whole_ = zero || (turn == 0 && Dot(start, end) > 0);
        reflex_ = turn < 0 || (turn == 0 && !whole_);
    }
    bool Whole() const { return whole_; }
    bool Contains(Vec p) const {
        if (whole_) return true;
        if (!reflex_) return Cross(start_, p) >= 0 && Cross(p, end_) >= 0;
        // More than half a turn: everything except the open wedge from end back to start.
        return !(Cross(end_, p) > 0 && Cross(p, start_) > 0);
    }

private:
    Vec start_, end_;
    bool whole_ = false;
    bool reflex_ = false;
};

// Where the ray from the box centre through the point (x, y) leaves the ellipse, as a pixel.
void ArcEnd(const Box& box, Vec ray, i64& px, i64& py) {
    const double w = static_cast<double>(box.Width());
    const double h = static_cast<double>(box.Height());
    const double t = 1.0 / std::sqrt((ray.x / w) * (ray.x / w) + (ray.y / h) * (ray.y / h));
    // Back from doubled y-up coordinates to pixel indices.
    px = static_cast<i64>(std::floor((static_cast<double>(box.SumX()) + t * ray.x - 1.0) / 2.0 + 0.5));
    py = static_cast<i64>(std::floor((static_cast<double>(box.SumY()) - t * ray.y - 1.0) / 2.0 + 0.5));
    px = std::clamp(px, box.left, box.right - 1);
    py = std::clamp(py, box.top, box.bottom - 1);
}

}  // namespace

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    const Box box = SortedBox(surface_, x1, y1, x2, y2);
    const TRect area = quorvel::raster::WritableArea(surface_);
    if (box.Width() <= 0 || box.Height() <= 0 || area.IsEmpty()) return;
    const std::uint32_t pen = ColorToPixel(pen_.Color);
    const std::uint32_t brush = ColorToPixel(brush_.Color);
    const bool fill = brush_.Style != bsClear;
    ForEachEllipseRow(box, quorvel::raster::SurfaceArea(surface_, area), [&](i64 y, Span row, Span inner) {
        if (inner.left > inner.right) {
            quorvel::raster::FillSpan(surface_, area, y, row.left, row.right + 1, pen);
            return;
        }
        quorvel::raster::FillSpan(surface_, area, y, row.left, inner.left, pen);
        if (fill) quorvel::raster::FillSpan(surface_, area, y, inner.left, inner.right + 1, brush);
        quorvel::raster::FillSpan(surface_, area, y, inner.right + 1, row.right + 1, pen);
    });
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    const Box box = SortedBox(surface_, x1, y1, x2, y2);
    const TRect area = quorvel::raster::WritableArea(surface_);
    if (box.Width() <= 0 || box.Height() <= 0 || area.IsEmpty()) return;
    const auto rayTo = [&](int x, int y) {
        return Vec{static_cast<double>(2 * (i64{x} + surface_.origin.X) - box.SumX()),
                   static_cast<double>(box.SumY() - 2 * (i64{y} + surface_.origin.Y))};
    };
    const Vec startRay = rayTo(x3, y3);
    const Vec endRay = rayTo(x4, y4);
    const Sweep sweep(startRay, endRay);
    const std::uint32_t pen = ColorToPixel(pen_.Color);
    const std::uint32_t brush = ColorToPixel(brush_.Color);
    const bool fill = brush_.Style != bsClear;

    const TRect surfaceArea = quorvel::raster::SurfaceArea(surface_, area);
    ForEachEllipseRow(box, surfaceArea, [&](i64 y, Span row, Span inner) {
        const double cy = static_cast<double>(box.SumY() - (2 * y + 1));
        const i64 from = std::max<i64>(row.left, surfaceArea.Left);
        const i64 to = std::min<i64>(row.right, surfaceArea.Right - 1);
        for (i64 x = from; x <= to; ++x) {
            if (!sweep.Contains(Vec{static_cast<double>(2 * x + 1 - box.SumX()), cy})) continue;
            const bool outline = x < inner.left || x > inner.right;
            if (outline || fill) quorvel::raster::Plot(surface_, area, x, y, outline ? pen : brush);
        }
    });
    if (sweep.Whole()) return;

    // The two radii close the wedge.
    const i64 centreX = FloorHalf(box.SumX() - 1);
    const i64 centreY = FloorHalf(box.SumY() - 1);
    for (const Vec& ray : {startRay, endRay}) {
        i64 endX = 0, endY = 0;
        ArcEnd(box, ray, endX, endY);
        quorvel::raster::DrawLine(surface_, area, centreX, centreY, endX, endY, pen, true);
    }
}

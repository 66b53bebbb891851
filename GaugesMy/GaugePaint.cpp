// How a gauge paints itself: the figure of its kind is drawn into one off-screen image, XORed
// onto a black one, the texts go on top, and the result reaches the control in a single copy, so a
// gauge repainted twice a second never flickers.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>

#include "GaugesMy/GaugesMy.h"
#include "GaugesMy/WrappingMath.h"
#include "platform/vcl/SysUtils.h"

namespace {

// HalfTurns * pi, multiplied in extended precision and then narrowed to double; the dial points are
// taken from that double.
double TurnsToAngle(long double HalfTurns) {
    return static_cast<double>(HalfTurns * std::numbers::pi_v<long double>);
}

// (1 - Trig) * Scale rounded to the nearest integer, halves to even.
std::int32_t DialCoordinate(long double Trig, std::int32_t Scale) {
    const long long Rounded = std::llrint((1.0L - Trig) * static_cast<long double>(Scale));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Rounded));
}

std::int32_t ClampToInt(long long Value) {
    if (Value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (Value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(Value);
}

// Moves the origin of an image's canvas. An image that holds only the visible part of the
// control, whose top-left corner is Visible.Left, Visible.Top, draws in control coordinates with
// its origin at (-Visible.Left, -Visible.Top); copying it elsewhere needs its origin back at 0, 0.
void SetImageOrigin(TBitmap& Image, TPoint Origin) {
    TSurface Surface = Image.Canvas()->Surface();
    Surface.origin = Origin;
    Image.Canvas()->SetSurface(Surface);
}

// Where the control's point (Visible.Left, Visible.Top) lies in the window.
TPoint ImageGrid(const TSurface& Surface, const TRect& Visible) {
    return Point(ClampToInt(static_cast<long long>(Surface.grid.X) + Surface.origin.X + Visible.Left),
                 ClampToInt(static_cast<long long>(Surface.grid.Y) + Surface.origin.Y + Visible.Top));
}

}  // namespace

TRect TGauge::VisiblePart() {
    const TSurface& Surface = Canvas()->Surface();
    if (Surface.pixels == nullptr) return TRect{};
    const TRect Clip{ClampToInt(static_cast<long long>(Surface.clip.Left) - Surface.origin.X),
                     ClampToInt(static_cast<long long>(Surface.clip.Top) - Surface.origin.Y),
                     ClampToInt(static_cast<long long>(Surface.clip.Right) - Surface.origin.X),
                     ClampToInt(static_cast<long long>(Surface.clip.Bottom) - Surface.origin.Y)};
    return IntersectRect(Clip, ClientRect());
}

void TGauge::ClearImage(TBitmap& AnImage) {
    TCanvas& ImageCanvas = *AnImage.Canvas();
    const TRect Whole = Rect(0, 0, AnImage.Width(), AnImage.Height());
    ImageCanvas.SetCopyMode(cmBlackness);
    ImageCanvas.CopyRect(Whole, ImageCanvas, Whole);
    ImageCanvas.SetCopyMode(cmSrcCopy);
}

// Both images cover only the part of the control that can show, which is the whole control
// unless it sticks out of its parent; a huge gauge thus never needs a huge image.
void TGauge::Paint() {
    const TRect Visible = VisiblePart();
    if (Visible.IsEmpty()) return;
    auto WorkImage = std::make_unique<TBitmap>();
    // On the window's device pixels where it will be drawn, so that at a fractional scale the copy
    // moves no edge and no glyph of the text.
    WorkImage->SetGrid(ImageGrid(Canvas()->Surface(), Visible));
    WorkImage->SetHeight(Visible.Height());
    WorkImage->SetWidth(Visible.Width());
    ClearImage(*WorkImage);
    const TPoint ControlCoordinates = Point(-Visible.Left, -Visible.Top);
    SetImageOrigin(*WorkImage, ControlCoordinates);

    TRect DrawRect = ClientRect();
    if (FBorderStyle == bsSingle) InflateRect(DrawRect, -1, -1);

    auto KindImage = std::make_unique<TBltBitmap>();
    KindImage->SetGrid(WorkImage->Grid());
    KindImage->MakeLike(WorkImage.get());
    ClearImage(*KindImage);
    SetImageOrigin(*KindImage, ControlCoordinates);

    switch (FKind) {
    case gkText: DrawTextKind(*KindImage, DrawRect); break;
    case gkHorizontalBar:
    case gkVerticalBar: DrawBarKinds(*KindImage, DrawRect); break;
    case gkPie: DrawPieKind(*KindImage, DrawRect); break;
    case gkNeedle: DrawNeedleKind(*KindImage, DrawRect); break;
    }

    // WorkImage is black, so the XOR leaves exactly the figure's pixels.
    SetImageOrigin(*KindImage, Point(0, 0));
    TCanvas& Work = *WorkImage->Canvas();
    Work.SetCopyMode(cmSrcInvert);
    Work.Draw(Visible.Left, Visible.Top, *KindImage);
    Work.SetCopyMode(cmSrcCopy);
    // After the XOR, so the texts keep their font colour.
    if (FShowText) DrawTextOverlay(*WorkImage, DrawRect);
    KindImage.reset();

    SetImageOrigin(*WorkImage, Point(0, 0));
    Canvas()->SetCopyMode(cmSrcCopy);
    Canvas()->Draw(Visible.Left, Visible.Top, *WorkImage);
    if (FShowText) FShownCaption = Caption();
}

void TGauge::DrawTextKind(TBitmap& AnImage, const TRect& DrawRect) {
    AnImage.Canvas()->Brush()->Color = FBackColor;
    AnImage.Canvas()->FillRect(DrawRect);
}

void TGauge::DrawBarKinds(TBitmap& AnImage, const TRect& DrawRect) {
    TCanvas& C = *AnImage.Canvas();
    C.Brush()->Color = FBackColor;
    C.FillRect(DrawRect);
    C.Pen()->Color = FForeColor;
    C.Pen()->Width = 1;
    C.Brush()->Color = FForeColor;
    // One more than the inner size; used directly as the bar's right or bottom edge, so that with a
    // one-pixel border a full bar reaches the inner edge.
    const std::int32_t FullWidth = WrapAdd(WrapSub(DrawRect.Right, DrawRect.Left), 1);
    const std::int32_t FullHeight = WrapAdd(WrapSub(DrawRect.Bottom, DrawRect.Top), 1);
    if (FKind == gkHorizontalBar) {
        std::int32_t X = ScaleByPercent(Percentage(), FullWidth);
        if (X > FullWidth) X = FullWidth;
        if (X <= 0) return;
        C.FillRect(Rect(DrawRect.Left, DrawRect.Top, X, FullHeight));
    } else {
        std::int32_t X = ScaleByPercent(Percentage(), FullHeight);
        if (X >= FullHeight) X = WrapSub(FullHeight, 1);
        C.FillRect(Rect(DrawRect.Left, WrapSub(FullHeight, X), FullWidth, FullHeight));
    }
}

void TGauge::DrawPieKind(TBitmap& AnImage, const TRect& DrawRect) {
    TCanvas& C = *AnImage.Canvas();
    C.Brush()->Color = Color();
    C.FillRect(DrawRect);
    C.Brush()->Color = FBackColor;
    C.Pen()->Color = FForeColor;
    C.Pen()->Width = 1;
    const std::int32_t Grow = FBorderStyle == bsSingle ? 1 : 0;
    const std::int32_t W = WrapAdd(WrapSub(DrawRect.Right, DrawRect.Left), Grow);
    const std::int32_t H = WrapAdd(WrapSub(DrawRect.Bottom, DrawRect.Top), Grow);
    C.Ellipse(DrawRect.Left, DrawRect.Top, W, H);
    const std::int32_t P = Percentage();
    if (P <= 0) return;
    C.Brush()->Color = FForeColor;
    const std::int32_t HalfW = W / 2;
    const std::int32_t HalfH = H / 2;
    // The slice starts at twelve o'clock and runs clockwise through P percent of a turn; its two
    // rays are aimed about (HalfW, HalfH), close to the ellipse's centre.
    const double A = TurnsToAngle(static_cast<long double>(P) / 50 + 0.5L);
    C.Pie(DrawRect.Left, DrawRect.Top, W, H, DialCoordinate(std::cos(static_cast<long double>(A)), HalfW),
          DialCoordinate(std::sin(static_cast<long double>(A)), HalfH), HalfW, 0);
}

void TGauge::DrawNeedleKind(TBitmap& AnImage, const TRect& DrawRect) {
    TCanvas& C = *AnImage.Canvas();
    C.Brush()->Color = Color();
    C.FillRect(DrawRect);
    C.Brush()->Color = FBackColor;
    C.Pen()->Color = FForeColor;
    C.Pen()->Width = 1;
    const std::int32_t L = DrawRect.Left;
    const std::int32_t T = DrawRect.Top;
    const std::int32_t B = DrawRect.Bottom;
    const std::int32_t Grow = FBorderStyle == bsSingle ? 1 : 0;
    const std::int32_t W = WrapAdd(WrapSub(DrawRect.Right, L), Grow);
    const std::int32_t H = WrapAdd(WrapSub(B, T), Grow);
    const std::int32_t BaseRow = WrapSub(B, 1);
    // The dial is the upper half of an ellipse twice as high, standing on row B, which with a
    // border is the bottom row of the border ring.
    C.Pie(L, T, W, WrapSub(WrapAdd(H, H), 1), WrapAdd(L, W), BaseRow, L, BaseRow);
    C.MoveTo(L, B);
    C.LineTo(WrapAdd(L, W), B);
    const std::int32_t P = Percentage();
    if (P <= 0) return;
    C.Pen()->Color = FForeColor;
    // The needle turns about the middle of the whole control, not of the dial.
    const std::int32_t Centre = Width() / 2;
    C.MoveTo(Centre, BaseRow);
    const double A = TurnsToAngle(static_cast<long double>(P) / 100);
    C.LineTo(DialCoordinate(std::cos(static_cast<long double>(A)), Centre),
             DialCoordinate(std::sin(static_cast<long double>(A)), BaseRow));
}

void TGauge::DrawTextOverlay(TBitmap& AnImage, const TRect& DrawRect) {
    TCanvas& C = *AnImage.Canvas();
    const std::string Remaining = Format("%d%%", WrapSub(100, Percentage()));
    C.Brush()->Style = bsClear;
    C.Font()->Assign(*Font());
    const std::int32_t TextW = C.TextWidth(Remaining);
    const std::int32_t TextH = C.TextHeight(Remaining);
    const std::int32_t X = WrapSub(WrapSub(DrawRect.Right, TextW), 4);
    // Not offset by the top edge: both texts share this row.
    const std::int32_t Y = WrapSub(WrapAdd(WrapSub(DrawRect.Bottom, DrawRect.Top), 1), TextH) / 2;
    if (FShowProc) C.TextRect(DrawRect, X, Y, Remaining);
    // Drawn last, so the caption lies on top where a narrow gauge makes the texts meet.
    C.TextRect(DrawRect, 5, Y, Caption());
}

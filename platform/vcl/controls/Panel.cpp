/*
 * A panel paints nested frames, a fill and a caption, and leaves its aligned children the space
 * inside the frames. A change of bevel therefore realigns the children as well as repainting.
 * Frame3D shrinks the caller's rectangle as it draws, which is how successive frames nest.
 */
#include "platform/vcl/ExtCtrls.h"

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 185, 41);
    SetParentColor(false);
}

void TPanel::SetBevelOuter(TBevelCut value) {
    if (bevelOuter_ == value) return;
    bevelOuter_ = value;
    AlignControls();
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut value) {
    if (bevelInner_ == value) return;
    bevelInner_ = value;
    AlignControls();
    Invalidate();
}

void TPanel::SetBevelWidth(int value) {
    if (bevelWidth_ == value) return;
    bevelWidth_ = value;
    AlignControls();
    Invalidate();
}

// The base has taken off the border width already. With both bevels of width 1 and a border of 2,
// children start 4 pixels in, just where Paint ends its frames.
TRect TPanel::AlignArea() const {
    TRect r = TWinControl::AlignArea();
    int bevels = 0;
    if (bevelOuter_ != bvNone) bevels += bevelWidth_;
    if (bevelInner_ != bvNone) bevels += bevelWidth_;
    InflateRect(r, -bevels, -bevels);
    return r;
}

void TPanel::Paint() {
    TCanvas& canvas = *Canvas();
    TRect r = ClientRect();
    // Captures r by reference, so each bevel drawn moves the area for the next one inward.
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone) return;
        const TColor top = cut == bvRaised ? clBtnHighlight : clBtnShadow;
        const TColor bottom = cut == bvRaised ? clBtnShadow : clBtnHighlight;
        Frame3D(canvas, r, top, bottom, bevelWidth_);
    };
    bevel(bevelOuter_);
    // The border is a ring in the panel's own colour, seen as a gap between the two bevels.
    Frame3D(canvas, r, Color(), Color(), BorderWidth());
    bevel(bevelInner_);
    canvas.Brush()->Color = Color();
    canvas.Brush()->Style = bsSolid;
    canvas.FillRect(r);
    const std::string text = DisplayCaption(Caption());
    if (text.empty()) return;
    canvas.Brush()->Style = bsClear;
    canvas.Font()->Assign(*Font());
    const int width = canvas.TextWidth(text);
    const int height = canvas.TextHeight(text);
    int x = r.Left + (r.Width() - width) / 2;
    if (Alignment == taLeftJustify) x = r.Left;
    if (Alignment == taRightJustify) x = r.Right - width;
    canvas.TextRect(r, x, r.Top + (r.Height() - height) / 2, text);
}

void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
    // Callers go on painting with the same canvas, so its brush is put back at the end.
    const TColor savedColor = canvas.Brush()->Color;
    const TBrushStyle savedStyle = canvas.Brush()->Style;
    canvas.Brush()->Style = bsSolid;
    // One ring a pass, until the width is reached or nothing is left inside. The bottom colour is
    // drawn last and so takes the top-right and bottom-left corners.
    for (int i = 0; i < width && !rect.IsEmpty(); ++i) {
        canvas.Brush()->Color = topColor;
        canvas.FillRect(Rect(rect.Left, rect.Top, rect.Right, rect.Top + 1));
        canvas.FillRect(Rect(rect.Left, rect.Top, rect.Left + 1, rect.Bottom));
        canvas.Brush()->Color = bottomColor;
        canvas.FillRect(Rect(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom));
        canvas.FillRect(Rect(rect.Right - 1, rect.Top, rect.Right, rect.Bottom));
        InflateRect(rect, -1, -1);
    }
    canvas.Brush()->Color = savedColor;
    canvas.Brush()->Style = savedStyle;
}

// Drops accelerator marks: "&File" gives "File" and "A && B" gives "A & B". A single '&' at the
// end vanishes too.
std::string DisplayCaption(const std::string& caption) {
    std::string text;
    text.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                text += '&';
                ++i;
            }
            continue;
        }
        text += caption[i];
    }
    return text;
}

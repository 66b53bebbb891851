// TBevel: boxes, etched frames and lines in the button shadow and highlight colours.
#include "platform/vcl/ExtCtrls.h"

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetParentColor(true);
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape value) {
    if (shape_ == value) return;
    shape_ = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
    if (style_ == value) return;
    style_ = value;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas& canvas = *Canvas();
    // Lowered: shadow above and to the left, light below and to the right; raised the other way.
    const TColor dark = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor light = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    const int w = Width();
    const int h = Height();
    auto line = [&](TColor color, const TRect& r) {
        canvas.Brush()->Style = bsSolid;
        canvas.Brush()->Color = color;
        canvas.FillRect(r);
    };
    switch (shape_) {
    case bsBox: {
        TRect r = ClientRect();
        Frame3D(canvas, r, dark, light, 1);
        break;
    }
    case bsFrame: {
        // An etched groove: a light frame one pixel down and right under a dark one.
        TRect outer = Rect(1, 1, w, h);
        Frame3D(canvas, outer, light, light, 1);
        TRect inner = Rect(0, 0, w - 1, h - 1);
        Frame3D(canvas, inner, dark, dark, 1);
        break;
    }
    case bsTopLine:
        line(dark, Rect(0, 0, w, 1));
        line(light, Rect(0, 1, w, 2));
        break;
    case bsBottomLine:
        line(dark, Rect(0, h - 2, w, h - 1));
        line(light, Rect(0, h - 1, w, h));
        break;
    case bsLeftLine:
        line(dark, Rect(0, 0, 1, h));
        line(light, Rect(1, 0, 2, h));
        break;
    case bsRightLine:
        line(dark, Rect(w - 2, 0, w - 1, h));
        line(light, Rect(w - 1, 0, w, h));
        break;
    case bsSpacer: break;
    }
}

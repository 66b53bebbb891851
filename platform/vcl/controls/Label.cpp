/*
 * A label paints its caption from the top of its client area, on a solid background unless it is
 * transparent.
 */
#include "platform/vcl/StdCtrls.h"

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetParentColor(true);
    SetBounds(0, 0, 65, 13);
}

void TLabel::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect r = ClientRect();
    if (!Transparent) {
        canvas.Brush()->Color = Color();
        canvas.Brush()->Style = bsSolid;
        canvas.FillRect(r);
    }
    const std::string text = DisplayCaption(Caption());
    if (text.empty()) return;
    canvas.Brush()->Style = bsClear;
    canvas.Font()->Assign(*Font());
    // Must follow Assign, which would overwrite the grey; the label's own font keeps its colour.
    if (!Enabled()) canvas.Font()->SetColor(clGrayText);
    const int width = canvas.TextWidth(text);
    int x = 0;
    if (Alignment == taCenter) x = (r.Width() - width) / 2;
    // Text 45 wide in a 65-wide label starts at 20, or at 10 when centred.
    if (Alignment == taRightJustify) x = r.Width() - width;
    canvas.TextRect(r, x, 0, text);
}

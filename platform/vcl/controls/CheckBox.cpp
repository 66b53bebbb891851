// TCheckBox: a sunken white square with a check mark, the caption to its right.
#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The classic check mark: seven columns three pixels tall, falling to the centre, then rising,
// as (column, top row) inside the 13-pixel square.
constexpr int kCheckColumns = 7;
constexpr int kCheckLeft = 3;
constexpr int kCheckTops[kCheckColumns] = {5, 6, 7, 6, 5, 4, 3};
constexpr int kCheckStroke = 3;

}  // namespace

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    // A double press is a second click here, as on a native button: it toggles again.
    ControlStyle = csCaptureMouse | csClickEvents;
    TabStop = true;
    SetParentColor(true);
    SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetChecked(bool value) {
    if (checked_ == value) return;
    checked_ = value;
    Invalidate();
    TWinControl::Click();
}

void TCheckBox::Click() {
    if (Enabled()) SetChecked(!checked_);
}

void TCheckBox::SetPressed(bool value) {
    if (pressed_ == value) return;
    pressed_ = value;
    Invalidate();
}

void TCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && Enabled()) {
        if (CanFocus()) SetFocus();
        tracking_ = true;
        SetPressed(true);
        doublePressed_ = (Shift & ssDouble) != 0;
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCheckBox::MouseMove(TShiftState Shift, int X, int Y) {
    // Dragging off the box while holding the button takes the pressed look away, back on restores it.
    if (tracking_) SetPressed(ClientRect().Contains(TPoint{X, Y}));
    TWinControl::MouseMove(Shift, X, Y);
}

void TCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        // The form turns only a single press and release into Click; the second press of a
        // double click ends here.
        const bool secondClick = tracking_ && doublePressed_ && ClientRect().Contains(TPoint{X, Y});
        tracking_ = false;
        doublePressed_ = false;
        SetPressed(false);
        if (secondClick) Click();
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TCheckBox::KeyDown(unsigned& Key, TShiftState Shift) {
    if (Key == VK_SPACE) {
        Click();
        Key = 0;
        return;
    }
    TWinControl::KeyDown(Key, Shift);
}

// The square: a two-pixel sunken edge around a white face (button face while pressed or disabled).
void TCheckBox::PaintBox(TCanvas& canvas, const TRect& box) {
    TRect inner = box;
    Frame3D(canvas, inner, clBtnShadow, clBtnHighlight, 1);
    Frame3D(canvas, inner, cl3DDkShadow, cl3DLight, 1);
    canvas.Brush()->Style = bsSolid;
    canvas.Brush()->Color = Enabled() && !pressed_ ? clWindow : clBtnFace;
    canvas.FillRect(inner);
    if (!checked_) return;
    canvas.Brush()->Color = Enabled() ? clWindowText : clBtnShadow;
    for (int i = 0; i < kCheckColumns; ++i) {
        const int x = box.Left + kCheckLeft + i;
        const int y = box.Top + kCheckTops[i];
        canvas.FillRect(Rect(x, y, x + 1, y + kCheckStroke));
    }
}

void TCheckBox::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect client = ClientRect();
    canvas.Brush()->Style = bsSolid;
    canvas.Brush()->Color = Color();
    canvas.FillRect(client);
    const int boxTop = (Height() - kBoxSize) / 2;
    PaintBox(canvas, Bounds(0, boxTop, kBoxSize, kBoxSize));

    const std::string text = PrintableCaption(Caption());
    if (text.empty()) return;
    canvas.Font()->Assign(*Font());
    canvas.Brush()->Style = bsClear;
    const int x = kBoxSize + kCaptionGap;
    const int y = (Height() - canvas.TextHeight(text)) / 2;
    // Whatever the caption holds, it draws inside the control and nowhere else.
    if (Enabled()) {
        canvas.TextRect(client, x, y, text);
    } else {
        // Greyed the classic way: a light copy one pixel down and right under a shadow one.
        canvas.Font()->SetColor(clBtnHighlight);
        canvas.TextRect(client, x + 1, y + 1, text);
        canvas.Font()->SetColor(clBtnShadow);
        canvas.TextRect(client, x, y, text);
    }
    if (Focused() && Enabled()) {
        const TRect around =
            Rect(x - 1, y - 1, x + canvas.TextWidth(text) + 1, y + canvas.TextHeight(text) + 1);
        DrawFocusRect(canvas, IntersectRect(around, client));
    }
}

void DrawFocusRect(TCanvas& canvas, const TRect& rect) {
    if (rect.IsEmpty()) return;
    auto invert = [&](int x, int y) {
        if (((x + y) & 1) != 0) return;
        const TColor color = canvas.Pixel(x, y);
        if (color != CLR_INVALID) canvas.SetPixel(x, y, color ^ 0xFFFFFFu);
    };
    for (int x = rect.Left; x < rect.Right; ++x) {
        invert(x, rect.Top);
        if (rect.Bottom - 1 > rect.Top) invert(x, rect.Bottom - 1);
    }
    for (int y = rect.Top + 1; y < rect.Bottom - 1; ++y) {
        invert(rect.Left, y);
        if (rect.Right - 1 > rect.Left) invert(rect.Right - 1, y);
    }
}

std::string PrintableCaption(const std::string& caption) {
    static const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD
    const std::string text = DisplayCaption(caption);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x20 || lead == 0x7F) {
            out += kReplacement;
            ++i;
            continue;
        }
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t ch = 0;
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, ch = lead & 0x1Fu, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, ch = lead & 0x0Fu, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, ch = lead & 0x07u, minimum = 0x10000;
        }
        std::size_t taken = length == 0 ? 0 : 1;
        for (; taken < length && i + taken < text.size(); ++taken) {
            const auto next = static_cast<unsigned char>(text[i + taken]);
            if ((next & 0xC0) != 0x80) break;
            ch = (ch << 6) | (next & 0x3Fu);
        }
        // A bad lead byte, a cut-off, overlong, surrogate or out-of-range sequence, or a C1
        // control character: one replacement for the bytes looked at.
        const bool valid = length != 0 && taken == length && ch >= minimum && ch <= 0x10FFFF &&
                           !(ch >= 0xD800 && ch <= 0xDFFF) && !(ch >= 0x80 && ch <= 0x9F);
        if (valid) {
            out.append(text, i, length);
        } else {
            out += kReplacement;
        }
        i += std::max<std::size_t>(taken, 1);
    }
    return out;
}

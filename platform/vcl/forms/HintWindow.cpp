/*
 * Shows a tip as a popup beside the pointer. Place measures the text and fixes the bounds, so it
 * runs before the window is created and again when the text changes; Paint then draws the text
 * afresh and hands the pixels to the window. The pointer position is kept from construction, so a
 * later text is placed for the same spot even if the mouse has moved since.
 */
#include "platform/vcl/forms/HintWindow.h"

#include <array>

#include "platform/backend/Placement.h"
#include "platform/vcl/forms/TipPicture.h"

namespace quorvel::forms {
namespace {

quorvel::backend::Rect ToBackend(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

TRect Inside(TRect tip, const TRect& area) {
    const std::array<quorvel::backend::Rect, 1> areas{ToBackend(area)};
    const quorvel::backend::Rect placed = quorvel::backend::placeInside(ToBackend(tip), areas);
    return TRect{placed.left, placed.top, placed.right, placed.bottom};
}

}  // namespace

// With the pointer at Y 1070, a tip 18 high and a work area ending at 1080, the tip would start at
// 1090 and is moved up to 1062. That is not below 1070, so it goes above instead, at 1070 - 4 - 18
// = 1048.
TPoint TipPlacement(TPoint pointer, TPoint size, const TRect& workArea) {
    const TRect below = Inside(Bounds(pointer.X, pointer.Y + kTipDrop, size.X, size.Y), workArea);
    if (below.Top > pointer.Y) return TPoint{below.Left, below.Top};
    const TRect above = Inside(Bounds(pointer.X, pointer.Y - kTipRise - size.Y, size.X, size.Y), workArea);
    return TPoint{above.Left, above.Top};
}

HintWindow::HintWindow(const std::string& text, TPoint pointer, HWND owner) : text_(text), pointer_(pointer) {
    Place();
    CreateWindowParams params;
    params.windowClass = WindowClass::Popup;
    params.title = "tip";
    params.bounds = RECT{bounds_.Left, bounds_.Top, bounds_.Right, bounds_.Bottom};
    params.stayOnTop = true;
    params.takesFocus = false;
    params.owner = owner;
    handle_ = CreateToolkitWindow(params, &HintWindow::WndProc);
    SetWindowLongA(handle_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(handle_, SW_SHOWNOACTIVATE);
    Paint();
}

HintWindow::~HintWindow() {
    // Cleared first, so that messages sent while the window is being destroyed find no tip and go
    // to the default handler.
    SetWindowLongA(handle_, GWL_USERDATA, 0);
    DestroyWindow(handle_);
}

void HintWindow::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    const TRect before = bounds_;
    Place();
    if (bounds_ != before)
        SetWindowPos(handle_, 0, bounds_.Left, bounds_.Top, bounds_.Width(), bounds_.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    Paint();
}

void HintWindow::Place() {
    const TPoint size = TipExtent(text_);
    RECT area;
    // Without a monitor to keep to, the tip goes where the pointer puts it.
    const TRect workArea = GetWorkAreaAt(POINT{pointer_.X, pointer_.Y}, &area)
                               ? TRect{area.left, area.top, area.right, area.bottom}
                               : Bounds(pointer_.X, pointer_.Y + kTipDrop, size.X, size.Y);
    const TPoint at = TipPlacement(pointer_, size, workArea);
    bounds_ = Bounds(at.X, at.Y, size.X, size.Y);
}

void HintWindow::Paint() {
    TBitmap picture;
    DrawTip(picture, text_);
    PresentWindowPixels(handle_, picture.DeviceWidth(), picture.DeviceHeight(),
                        RECT{0, 0, picture.Width(), picture.Height()}, picture.Pixels().data(),
                        picture.DeviceWidth());
}

LRESULT HintWindow::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* tip = reinterpret_cast<HintWindow*>(GetWindowLongA(window, GWL_USERDATA));
    if (tip && message == WM_PAINT) {
        // Paint does not go through BeginPaint, so the area is validated here; otherwise WM_PAINT
        // would keep coming.
        ValidateRect(window, nullptr);
        tip->Paint();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace quorvel::forms

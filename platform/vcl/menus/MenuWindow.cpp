// The open menu's window: geometry, painting and the mouse.
#include <algorithm>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/menus/MenuTracking.h"

namespace quorvel::menus {
namespace {

// A menu glyph: the colour of its bottom-left pixel is transparent; at most kPictureSize square.
void DrawPicture(TCanvas& canvas, TBitmap& picture, int left, int top) {
    if (picture.Empty()) return;
    TCanvas& source = *picture.Canvas();
    // Taken from the picture's last row even when that row is cut off: a picture 20 pixels high
    // gives the colour of row 19, while rows 0 to 15 are drawn.
    const TColor transparent = source.Pixel(0, picture.Height() - 1);
    for (int y = 0; y < std::min(picture.Height(), kPictureSize); ++y) {
        for (int x = 0; x < std::min(picture.Width(), kPictureSize); ++x) {
            const TColor color = source.Pixel(x, y);
            if (color != transparent) canvas.SetPixel(left + x, top + y, color);
        }
    }
}

}  // namespace

bool IsPressMessage(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: return true;
    default: return false;
    }
}

Extent MenuSize(int rows, int widestCaption) {
    // Three rows with a widest caption of 100 give 6 + 24 + 100 + 16 = 146 wide and 6 + 3 * 20 =
    // 66 high.
    return Extent{2 * kBorder + kTextLeft + widestCaption + kTextRightMargin,
                  2 * kBorder + rows * kRowHeight};
}

TPoint MenuPlacement(TPoint at, Extent size, TRect area) {
    // With a right edge at 1024, a menu 146 wide opened at x 1000 would end at 1146, so it flips
    // to the left and starts at 854.
    int x = at.X + size.Width <= area.Right ? at.X : at.X - size.Width;
    int y = at.Y + size.Height <= area.Bottom ? at.Y : at.Y - size.Height;
    // The order matters for a menu larger than the area: the left and top limits are applied last,
    // so its first rows stay in view and the excess runs off the right or bottom.
    x = std::max(std::min(x, area.Right - size.Width), area.Left);
    y = std::max(std::min(y, area.Bottom - size.Height), area.Top);
    return TPoint{x, y};
}

// The work area of the monitor at `at`; the whole screen where the display does not say.
TRect MenuArea(TPoint at) {
    // Left unset here, since its fields are read only after the call has reported success.
    RECT area;
    if (GetWorkAreaAt(POINT{at.X, at.Y}, &area) && area.right > area.left && area.bottom > area.top)
        return Rect(area.left, area.top, area.right, area.bottom);
    return Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

TRect RowRect(int index, int menuWidth) {
    // Rows touch without a gap: row 0 runs from y 3 to 23, row 1 from 23 to 43.
    return Rect(kBorder, kBorder + index * kRowHeight, menuWidth - kBorder,
                kBorder + (index + 1) * kRowHeight);
}

MenuWindow::MenuWindow(std::vector<TMenuItem*> items, TPoint at) : items_(std::move(items)) {
    TCanvas measure;
    int widest = 0;
    for (TMenuItem* item : items_)
        widest = std::max(widest, measure.TextWidth(DisplayCaption(item->Caption)));
    const Extent size = MenuSize(static_cast<int>(items_.size()), widest);
    const TPoint place = MenuPlacement(at, size, MenuArea(at));
    bounds_ = Bounds(place.X, place.Y, size.Width, size.Height);
    scale_ = GetDisplayScale();
    // The bounds are in logical units but this buffer is in device pixels, so at scale 2 a menu of
    // 146 by 66 needs 292 by 132 entries.
    pixels_.assign(static_cast<std::size_t>(scale_.Length(size.Width)) *
                       static_cast<std::size_t>(scale_.Length(size.Height)),
                   0);

    CreateWindowParams params;
    params.windowClass = WindowClass::Popup;
    params.title = "menu";
    params.bounds = RECT{bounds_.Left, bounds_.Top, bounds_.Right, bounds_.Bottom};
    params.stayOnTop = true;
    params.takesFocus = false;
    handle_ = CreateToolkitWindow(params, &MenuWindow::WndProc);
    // WndProc finds the object through this slot, so it is filled before the window is shown and
    // asked to paint.
    SetWindowLongA(handle_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(handle_, SW_SHOWNOACTIVATE);
    // Every press, wherever it lands, comes here: one outside the menu closes it.
    GrabPointer(handle_);
    // The menu never has the focus, so Escape reaches it only through a grab; without one the
    // mouse still works.
    keyboardGrabbed_ = GrabKeyboard(handle_) != FALSE;
}

MenuWindow::~MenuWindow() {
    if (keyboardGrabbed_) ReleaseKeyboard();
    ReleasePointer();
    // Cleared before the window goes, so that messages sent during its destruction get default
    // handling instead of reaching a dying object.
    SetWindowLongA(handle_, GWL_USERDATA, 0);
    DestroyWindow(handle_);
}

void MenuWindow::Close(TMenuItem* choice) {
    // Just records the outcome. The loop in TrackMenu sees the flag after the current message, and
    // the window itself goes with the object, so closing from inside WndProc is possible.
    closed_ = true;
    choice_ = choice;
}

void MenuWindow::Forget(TMenuItem* item) {
    // Replaced by null, not erased: the row numbers, hot_ among them, and the size of the window
    // must keep matching the list.
    std::replace(items_.begin(), items_.end(), item, static_cast<TMenuItem*>(nullptr));
    if (choice_ == item) choice_ = nullptr;
    if (hot_ >= 0 && !items_[static_cast<std::size_t>(hot_)]) SetHot(-1);
}

LRESULT MenuWindow::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* menu = reinterpret_cast<MenuWindow*>(GetWindowLongA(window, GWL_USERDATA));
    // The slot is null for messages that arrive while the window is still being created, and again
    // once the destructor has cleared it.
    if (!menu) return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_PAINT) {
        // Paint presents the whole window by itself, so the region is marked valid here; otherwise
        // WM_PAINT would keep coming back.
        ValidateRect(window, nullptr);
        menu->Paint();
        return 0;
    }
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
        // The signed macros matter because the pointer is grabbed: a press left of or above the
        // menu has negative coordinates.
        menu->Mouse(message, TPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int MenuWindow::RowAt(TPoint at) const {
    for (int row = 0; row < static_cast<int>(items_.size()); ++row)
        if (RowRect(row, bounds_.Width()).Contains(at)) return row;
    return -1;
}

bool MenuWindow::Selectable(int row) const {
    // Refuses the -1 of RowAt as well as rows emptied by Forget. Visible is not tested, since
    // Popup leaves hidden items out of the list.
    if (row < 0) return false;
    const TMenuItem* item = items_[static_cast<std::size_t>(row)];
    return item && item->Enabled;
}

void MenuWindow::SetHot(int row) {
    // Mouse moves within one row stop here, so they cost no repaint.
    if (row == hot_) return;
    hot_ = row;
    Paint();
}

void MenuWindow::Mouse(UINT message, TPoint at) {
    if (closed_) return;
    const int row = RowAt(at);
    if (message == WM_MOUSEMOVE) {
        SetHot(Selectable(row) ? row : -1);
    } else if (IsPressMessage(message)) {
        // A press inside changes nothing, as the choice is made when the left button is released.
        // On a disabled row or the border the menu therefore stays open.
        if (!Rect(0, 0, bounds_.Width(), bounds_.Height()).Contains(at)) Close(nullptr);
    } else if (message == WM_LBUTTONUP && Selectable(row)) {
        Close(items_[static_cast<std::size_t>(row)]);
    }
}

void MenuWindow::Paint() {
    const int width = bounds_.Width();
    const int height = bounds_.Height();
    // The desktop's scale may have changed while the menu was open.
    if (!(scale_ == GetDisplayScale())) {
        // The buffer must grow or shrink along with the scale, or the canvas would draw with a
        // size and stride that no longer match it.
        scale_ = GetDisplayScale();
        pixels_.assign(
            static_cast<std::size_t>(scale_.Length(width)) * static_cast<std::size_t>(scale_.Length(height)),
            0);
    }
    TCanvas canvas;
    const int deviceWidth = scale_.Length(width);
    const int deviceHeight = scale_.Length(height);
    // The surface has its size and stride in device pixels, while the clip rectangle and the
    // drawing calls below stay in logical units and are scaled by the canvas.
    canvas.SetSurface(TSurface{pixels_.data(), deviceWidth, deviceHeight, deviceWidth, TPoint{},
                               Rect(0, 0, width, height), scale_, TPoint{}});
    canvas.Brush()->Color = clMenu;
    canvas.FillRect(Rect(0, 0, width, height));
    TRect frame = Rect(0, 0, width, height);
    Frame3D(canvas, frame, clBtnHighlight, clBtnShadow, kFrame);
    for (int row = 0; row < static_cast<int>(items_.size()); ++row) {
        TMenuItem* item = items_[static_cast<std::size_t>(row)];
        // The background is already filled, so skipping a forgotten item leaves its row blank.
        if (!item) continue;
        const TRect area = RowRect(row, width);
        const bool hot = row == hot_;
        if (hot) {
            canvas.Brush()->Color = clHighlight;
            canvas.FillRect(area);
        }
        DrawPicture(canvas, *item->Bitmap(), area.Left + kPictureLeft,
                    area.Top + (kRowHeight - kPictureSize) / 2);
        const std::string text = DisplayCaption(item->Caption);
        // Enabled is looked up at each paint and wins over the highlight, so an item disabled
        // while hot shows grey text.
        canvas.Font()->SetColor(!item->Enabled ? clGrayText : hot ? clHighlightText : clMenuText);
        // A clear brush lets the text keep the row's background; the solid style is put back for
        // the next row's fill.
        canvas.Brush()->Style = bsClear;
        canvas.TextOut(area.Left + kTextLeft, area.Top + (kRowHeight - canvas.TextHeight(text)) / 2, text);
        canvas.Brush()->Style = bsSolid;
    }
    PresentWindowPixels(handle_, deviceWidth, deviceHeight, RECT{0, 0, width, height}, pixels_.data(),
                        deviceWidth);
}

}  // namespace quorvel::menus

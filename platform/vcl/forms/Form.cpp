#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/forms/HintTracker.h"

namespace {

TShiftState ShiftFromKeys(WPARAM keys) {
    TShiftState shift = 0;
    if (keys & MK_SHIFT) shift |= ssShift;
    if (keys & MK_CONTROL) shift |= ssCtrl;
    if (keys & MK_LBUTTON) shift |= ssLeft;
    if (keys & MK_RBUTTON) shift |= ssRight;
    if (keys & MK_MBUTTON) shift |= ssMiddle;
    return shift;
}

TMouseButton ButtonOf(UINT message) {
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: return mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return mbMiddle;
    default: return mbLeft;
    }
}

bool IsPressMessage(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), icon_(std::make_unique<TIcon>()) {
    // A new form is hidden and has no window until it is shown or its handle is asked for.
    TWinControl::SetVisible(false);
    icon_->OnChange = [this](TObject*) { UpdateWindowIcon(); };
    SetParentFont(false);
    Font()->SetColor(clWindowText);
    if (Screen) Screen->forms_.push_back(this);
}

TCustomForm::~TCustomForm() {
    // Components go while the form is still whole: they may unparent themselves from it.
    DestroyComponents();
    if (Application) Application->RemoveForm(this);
    if (Screen) {
        std::erase(Screen->forms_, this);
        for (TCustomForm* form : Screen->forms_)
            if (form->popupParent_ == this) form->popupParent_ = nullptr;
    }
    if (handle_) {
        SetWindowLongA(handle_, GWL_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

HWND TCustomForm::Handle() {
    if (handle_) return handle_;
    CreateWindowParams params;
    params.windowClass = WindowClass::Frame;
    params.title = Caption();
    params.bounds = RECT{Left(), Top(), Left() + Width(), Top() + Height()};
    params.stayOnTop = formStyle_ == fsStayOnTop;
    params.taskbar = Visible();
    params.takesFocus = WantsKeyboard;
    params.owner = OwnerWindow();
    owned_ = params.owner != 0;
    handle_ = CreateToolkitWindow(params, &TCustomForm::FormWindowProc);
    SetWindowLongA(handle_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    FollowScale();
    UpdateWindowIcon();
    return handle_;
}

HWND TCustomForm::OwnerWindow() {
    if (popupParent_) return popupParent_->Handle();
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (main && main != this && Owner() == Application) return main->Handle();
    return 0;
}

// A form without a picture of its own shows the application's, as on Windows.
void TCustomForm::UpdateWindowIcon() {
    if (!handle_) return;
    HICON icon = icon_->Handle();
    if (!icon && Application) icon = Application->Icon()->Handle();
    SetWindowIcon(handle_, icon);
}

LRESULT TCustomForm::FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<TCustomForm*>(GetWindowLongA(window, GWL_USERDATA));
    if (!form) return DefWindowProcA(window, message, wParam, lParam);
    return form->WndProc(message, wParam, lParam);
}

void TCustomForm::SetFormStyle(TFormStyle value) {
    if (formStyle_ == value) return;
    formStyle_ = value;
    if (handle_) SetWindowStayOnTop(handle_, value == fsStayOnTop);
}

void TCustomForm::TextChanged() {
    if (handle_) SetWindowTextA(handle_, Caption().c_str());
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    const bool resized = AWidth != Width() || AHeight != Height();
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (!handle_) return;
    SetWindowPos(handle_, 0, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (resized) {
        FollowScale();
        InvalidateFormRect(ClientRect());
    }
}

// The window was moved or sized by someone else: Left, Top and the size follow it, as they do on
// Windows when the user moves a window, without asking for the window to move again. The window
// is read now rather than from the message, so a move the program made since is not undone.
void TCustomForm::FollowWindow() {
    RECT window;
    if (!handle_ || !GetWindowRect(handle_, &window)) return;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const bool resized = width != Width() || height != Height();
    TWinControl::SetBounds(window.left, window.top, width, height);
    if (resized) {
        FollowScale();
        InvalidateFormRect(ClientRect());
    }
}

void TCustomForm::FollowScale() { frameScale_ = GetDisplayScale(); }

std::vector<std::uint32_t> TCustomForm::Framebuffer() const {
    if (!handle_) return {};
    return PresentedWindowPixels(handle_, frameScale_.Length(std::max(Width(), 0)),
                                 frameScale_.Length(std::max(Height(), 0)));
}

void TCustomForm::SetVisible(bool value) {
    if (value == Visible()) return;
    if (value) {
        // Centred on the primary monitor, as Windows measures the screen; showing then keeps it
        // inside that monitor's work area.
        RECT monitor;
        if (Position == poScreenCenter && GetPrimaryMonitorRect(&monitor))
            SetBounds(monitor.left + (monitor.right - monitor.left - Width()) / 2,
                      monitor.top + (monitor.bottom - monitor.top - Height()) / 2, Width(), Height());
        if (OnShow) OnShow(this);
    } else if (OnHide) {
        OnHide(this);
    }
    TWinControl::SetVisible(value);
    ShowWindowFor(value);
}

// The mark decides the taskbar entry, which a window that belongs to another never has; showing
// through the mark activates a window that takes keys.
void TCustomForm::ShowWindowFor(bool visible) {
    const HWND window = Handle();
    SetWindowTaskbar(window, visible && !owned_);
    if (visible) {
        ShowWindow(window, WantsKeyboard ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
        if (WantsKeyboard) SetForegroundWindow(window);
    } else {
        ShowWindow(window, SW_HIDE);
    }
}

void TCustomForm::Close() {
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    if (modal_) {
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        return;
    }
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    Hide();
}

TModalResult TCustomForm::ShowModal() {
    if (modal_ || Visible()) throw EInvalidOperation("Cannot make a visible window modal");
    modalResult_ = mrNone;
    modal_ = true;
    // As on Windows, the program's other windows take no input while this one is up. They are
    // given back before it goes, so that the one it blocked can have the focus again, and
    // whatever ends the loop.
    struct Blocked {
        std::vector<HWND> windows;
        void Release() {
            for (HWND window : windows) EnableWindow(window, TRUE);
            windows.clear();
        }
        ~Blocked() { Release(); }
    } blocked;
    for (int i = 0; Screen && i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (form == this || !form->HandleAllocated()) continue;
        const HWND window = form->Handle();
        if (IsWindowVisible(window) && IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            blocked.windows.push_back(window);
        }
    }
    Show();
    // The nested loop goes on with every window's timers and messages until a result is set or
    // the application is told to end.
    while (modalResult_ == mrNone && Application && !Application->Terminated()) Application->HandleMessage();
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    modal_ = false;
    blocked.Release();
    Hide();
    return modalResult_;
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control == activeControl_) return;
    TWinControl* previous = activeControl_;
    activeControl_ = control;
    if (previous) previous->FocusChanged(false);
    if (control) control->FocusChanged(true);
}

void TCustomForm::SelectNext(bool forward) {
    std::vector<TWinControl*> order;
    std::function<void(TWinControl*)> collect = [&](TWinControl* parent) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            TWinControl* c = parent->Controls(i)->AsWinControl();
            if (!c) continue;
            if (c->TabStop && c->CanFocus() && c->Visible()) order.push_back(c);
            collect(c);
        }
    };
    collect(this);
    if (order.empty()) return;
    auto it = std::find(order.begin(), order.end(), activeControl_);
    std::size_t index = 0;
    if (it != order.end()) {
        const std::size_t current = static_cast<std::size_t>(it - order.begin());
        index = forward ? (current + 1) % order.size() : (current + order.size() - 1) % order.size();
    } else if (!forward) {
        index = order.size() - 1;
    }
    SetActiveControl(order[index]);
}

void TCustomForm::SetMessageHandler(UINT message, std::function<void(TMessage&)> handler) {
    messageHandlers_[message] = std::move(handler);
}

void TCustomForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
    if (OnDestroy) OnDestroy(this);
}

void TCustomForm::ControlRemoved(TControl* control) {
    if (Application && Application->hints_) Application->hints_->ControlGone(control);
    if (captureControl_ == control) captureControl_ = nullptr;
    if (clickedControl_ == control) clickedControl_ = nullptr;
    if (hoverControl_ == control) hoverControl_ = nullptr;
    if (activeControl_ == control) activeControl_ = nullptr;
}

void TCustomForm::Paint() {
    Canvas()->Brush()->Color = Color();
    Canvas()->Brush()->Style = bsSolid;
    Canvas()->FillRect(ClientRect());
}

void TCustomForm::InvalidateFormRect(const TRect& rect) {
    if (!handle_) return;
    const TRect area = IntersectRect(rect, ClientRect());
    if (area.IsEmpty()) return;
    const RECT r = ToRECT(area);
    InvalidateRect(handle_, &r, FALSE);
}

void TCustomForm::PaintControlNow(TControl* control) {
    if (!handle_) return;
    const TPoint origin = control->OriginInForm();
    const TRect area =
        IntersectRect(Bounds(origin.X, origin.Y, control->Width(), control->Height()), ClientRect());
    if (area.IsEmpty()) return;
    // An opaque control covers its bounds: it is painted alone.
    PaintAndPresent(control->ControlStyle & csOpaque ? *control : *this, area);
}

void TCustomForm::PaintArea(const TRect& area) { PaintAndPresent(*this, area); }

// The display backend keeps what the window shows, so the form keeps no copy of it: `control`
// paints `area` into pixels that are handed over at once, a band of whole rows at a time, so that
// a repaint of the whole window needs no window-sized buffer. The band's pixels are reused from
// one repaint to the next: a tick repaints its gauges one by one.
void TCustomForm::PaintAndPresent(TControl& control, const TRect& area) {
    if (!handle_ || area.IsEmpty()) return;
    // In window pixels: a band is as many rows at every scale, so a gauge is one band at any.
    constexpr int kBandPixels = 4096;
    const quorvel::user::Scale s = frameScale_;
    // Device pixels lie on the window's grid: edge x at s.Edge(x), whichever band holds it.
    const auto span = [&](int from, int to) { return static_cast<int>(s.Edge(to) - s.Edge(from)); };
    const int stride = span(area.Left, area.Right);
    const int bandRows = std::max(1, kBandPixels / area.Width());
    for (int top = area.Top; top < area.Bottom; top += bandRows) {
        const TRect band{area.Left, top, area.Right, std::min(top + bandRows, area.Bottom)};
        const int rows = span(band.Top, band.Bottom);
        const std::size_t needed = static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows);
        if (bandPixels_.size() < needed) bandPixels_.resize(needed);
        std::uint32_t* pixels = bandPixels_.data();
        // The band's top-left corner is the surface's (0, 0): the form's own (0, 0) lies before it.
        const TRect clip{0, 0, band.Width(), band.Height()};
        control.PaintTo(TSurface{pixels, stride, rows, stride, TPoint{-band.Left, -band.Top}, clip, s,
                                 TPoint{band.Left, band.Top}},
                        band);
        PresentWindowPixels(handle_, s.Length(Width()), s.Length(Height()), ToRECT(band), pixels, stride);
    }
}

LRESULT TCustomForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto it = messageHandlers_.find(message); it != messageHandlers_.end()) {
        TMessage m{message, wParam, lParam, 0};
        it->second(m);
        return m.Result;
    }
    switch (message) {
    case WM_PAINT: {
        RECT update;
        if (GetUpdateRect(handle_, &update, FALSE)) {
            ValidateRect(handle_, nullptr);
            PaintArea(TRect{update.left, update.top, update.right, update.bottom});
        }
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: MouseMessage(message, wParam, lParam); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: KeyMessage(message, wParam, lParam); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        windowFocused_ = message == WM_SETFOCUS;
        if (windowFocused_ && !activeControl_) SelectNext(true);
        if (activeControl_) activeControl_->FocusChanged(windowFocused_);
        return 0;
    case WM_CLOSE: Close(); return 0;
    case WM_MOVE:
    case WM_SIZE: FollowWindow(); return 0;
    case WM_DPICHANGED:
        // The window has its new size on the display already; every pixel is drawn anew.
        FollowScale();
        InvalidateFormRect(ClientRect());
        return 0;
    case WM_WINDOWPOSCHANGED:
        // However the window went (the toolkit's mark or SetWindowPos), its controls' tip goes too.
        if ((reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW) && Application &&
            Application->hints_)
            Application->hints_->FormHidden(this);
        return 0;
    case WM_CANCELMODE:
        captureControl_ = nullptr;
        clickedControl_ = nullptr;
        return 0;
    default: return DefWindowProcA(handle_, message, wParam, lParam);
    }
}

void TCustomForm::MouseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const TPoint at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    TControl* target = captureControl_ ? captureControl_ : ControlAtPos(at);
    if (!target) return;
    const TPoint origin = target->OriginInForm();
    const int x = at.X - origin.X;
    const int y = at.Y - origin.Y;
    TShiftState shift = ShiftFromKeys(wParam);
    const TMouseButton button = ButtonOf(message);
    // Tips follow the pointer while no button is down; a press ends the one that is up.
    const bool buttonHeld = (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
    if (Application && message == WM_MOUSEMOVE && !buttonHeld)
        Application->Hints().PointerOver(ControlAtPos(at));
    if (Application && Application->hints_ && IsPressMessage(message)) Application->hints_->Pressed();
    switch (message) {
    case WM_MOUSEMOVE:
        UpdateCursor(target);
        target->MouseMove(shift, x, y);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (target->ControlStyle & csCaptureMouse) captureControl_ = target;
        // A click needs a left press and a left release on the same control.
        clickedControl_ = (button == mbLeft && (target->ControlStyle & csClickEvents)) ? target : nullptr;
        target->MouseDown(button, shift, x, y);
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (target->ControlStyle & csCaptureMouse) captureControl_ = target;
        clickedControl_ = nullptr;
        if (button == mbLeft && (target->ControlStyle & csDoubleClicks)) target->DblClick();
        target->MouseDown(button, shift | ssDouble, x, y);
        break;
    default: {  // a release
        const bool clicked =
            button == mbLeft && clickedControl_ == target && target->ClientRect().Contains(TPoint{x, y});
        if (button == mbLeft) clickedControl_ = nullptr;
        if (!(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) captureControl_ = nullptr;
        if (clicked) target->Click();
        target->MouseUp(button, shift, x, y);
        break;
    }
    }
}

void TCustomForm::KeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_KEYDOWN) return;
    unsigned key = static_cast<unsigned>(wParam);
    if (key == VK_TAB) {
        SelectNext((lParam & 1) == 0);
        return;
    }
    if (activeControl_) activeControl_->KeyDown(key, 0);
}

void TCustomForm::UpdateCursor(TControl* control) {
    if (control == hoverControl_) return;
    hoverControl_ = control;
    TCursor cursor = crDefault;
    for (TControl* c = control; c && cursor == crDefault; c = c->Parent()) cursor = c->Cursor();
    SetWindowCursor(handle_, cursor == crCross ? CursorShape::Cross : CursorShape::Arrow);
}

/*
 * Runs the message loop and keeps the list of forms, the main form and the hint tracker. Run shows
 * the main form and then handles messages until a WM_QUIT sets terminated_; Terminate merely posts
 * that message, so work in progress finishes first. AllocateHWnd serves code that needs a window
 * only for messages, and routes them to a callback through a map from window to method.
 */
#include <cstdio>
#include <map>

#include "platform/vcl/Forms.h"
#include "platform/vcl/forms/HintTracker.h"
#include "platform/vcl/forms/TipPicture.h"
#include "platform/win/NotifyTip.h"

TApplication* Application = nullptr;

namespace {
TScreen screenObject;
}
TScreen* Screen = &screenObject;

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner), icon_(std::make_unique<TIcon>()) {
    CreateWindowParams params;
    params.windowClass = WindowClass::Hidden;
    handle_ = CreateToolkitWindow(params, &TApplication::AppWndProc);
    icon_->OnChange = [this](TObject*) { IconChanged(); };
    // Tray tips in the windows' own text, at their scale, rather than the display's small font.
    SetNotifyTipPainter(&quorvel::forms::PaintTip);
}

// Forms without a picture of their own show the application's.
void TApplication::IconChanged() {
    for (TCustomForm* form : forms_) form->UpdateWindowIcon();
}

TApplication::~TApplication() {
    // Forms go first, while the global Application and the hint tracker still exist: a form's
    // destructor reports to both. Application is cleared only after that.
    DestroyForms();
    hints_.reset();
    DestroyComponents();
    if (handle_) DestroyWindow(handle_);
    if (Application == this) Application = nullptr;
    SetNotifyTipPainter({});
}

LRESULT TApplication::AppWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A zero wParam means the session is not ending after all, so it gets the default handling.
    if (message == WM_ENDSESSION && wParam && Application) {
        Application->EndSession();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void TApplication::EndSession() {
    // The application ends whatever the main form's handler does, an exception included; what
    // goes wrong on the way (a save that fails) is told without waiting for anyone.
    endingSession_ = true;
    struct TerminateOnExit {
        TApplication* application;
        ~TerminateOnExit() { application->Terminate(); }
    } terminate{this};
    // SendMessageA returns only when the form has handled the message, so the quit is posted after
    // its work is done.
    if (mainForm_) SendMessageA(mainForm_->Handle(), WM_ENDSESSION, TRUE, 0);
}

void TApplication::SetTitle(const std::string& value) {
    title_ = value;
    SetWindowTextA(handle_, value.c_str());
}

void TApplication::AddForm(TCustomForm* form) {
    forms_.push_back(form);
    // The first form added becomes the main form. Once that one is removed there is none until
    // another form is added.
    if (!mainForm_) mainForm_ = form;
}

void TApplication::RemoveForm(TCustomForm* form) {
    std::erase(forms_, form);
    if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::DestroyForms() {
    // Newest first. The loop ends because each destructor calls RemoveForm through the global
    // Application, which must still be set. OnDestroy runs before the delete, while the form is
    // whole.
    while (!forms_.empty()) {
        TCustomForm* form = forms_.back();
        form->DoDestroy();
        delete form;  // takes itself out of forms_
    }
}

void TApplication::Run() {
    if (ShowMainForm && mainForm_ && !terminated_) mainForm_->Show();
    while (!terminated_) HandleMessage();
}

bool TApplication::ProcessMessage(const MSG& message) {
    // Only ProcessMessages brings WM_QUIT here, since GetMessageA reports it by returning zero.
    // Both paths set terminated_, so a quit read in a nested loop ends the outer ones too.
    if (message.message == WM_QUIT) {
        terminated_ = true;
        return false;
    }
    // An exception from a handler is shown and the loop goes on; types not derived from
    // std::exception pass through.
    try {
        DispatchMessageA(&message);
    } catch (const std::exception& e) {
        HandleException(e);
    }
    return true;
}

void TApplication::HandleMessage() {
    MSG message;
    if (!GetMessageA(&message, 0, 0, 0)) {
        terminated_ = true;
        return;
    }
    ProcessMessage(message);
}

// Handles what is queued and returns without waiting for more.
void TApplication::ProcessMessages() {
    MSG message;
    while (!terminated_ && PeekMessageA(&message, 0, 0, 0, PM_REMOVE))
        if (!ProcessMessage(message)) break;
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::BringToFront() {
    // The last active pop-up: the visible modal dialog.
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
        TCustomForm* form = *it;
        if (form->Modal() && form->Visible() && form->Enabled()) {
            SetForegroundWindow(form->Handle());
            return;
        }
    }
}

quorvel::forms::HintTracker& TApplication::Hints() {
    // Created on first use; CancelHint and HintControl do without a tracker rather than make one.
    if (!hints_) hints_ = std::make_unique<quorvel::forms::HintTracker>();
    return *hints_;
}

void TApplication::CancelHint() {
    if (hints_) hints_->Cancel();
}

TControl* TApplication::HintControl() const { return hints_ ? hints_->Shown() : nullptr; }

void TApplication::HandleException(const std::exception& e) { MessageBox(e.what(), title_); }

namespace {
std::map<HWND, std::function<void(TMessage&)>>& AllocatedMethods() {
    // A local static, so the map exists by the first call, however early that comes.
    static std::map<HWND, std::function<void(TMessage&)>> methods;
    return methods;
}

LRESULT AllocatedWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = AllocatedMethods().find(window);
    // Messages that arrive before AllocateHWnd has stored the method, or after DeallocateHWnd has
    // dropped it, get the default handling.
    if (it == AllocatedMethods().end()) return DefWindowProcA(window, message, wParam, lParam);
    TMessage m{message, wParam, lParam, 0};
    it->second(m);
    return m.Result;
}
}  // namespace

HWND AllocateHWnd(std::function<void(TMessage&)> method) {
    CreateWindowParams params;
    params.windowClass = WindowClass::MessageOnly;
    const HWND window = CreateToolkitWindow(params, &AllocatedWndProc);
    AllocatedMethods()[window] = std::move(method);
    return window;
}

void DeallocateHWnd(HWND window) {
    // Erased before the window goes, so the method is not called for messages sent during
    // destruction.
    AllocatedMethods().erase(window);
    DestroyWindow(window);
}

// Forms (top-level windows with a framebuffer), the application object and the screen.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Messages.h"
#include "platform/win/WinUser.h"

enum class TFormStyle { fsNormal, fsStayOnTop };
using enum TFormStyle;

enum class TPosition { poDesigned, poScreenCenter };
using enum TPosition;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

namespace quorvel::forms {
class HintTracker;
}

// A borderless top-level window. Its controls paint into its framebuffer, which is shown on the
// window. Visible() is the toolkit's own mark: a form carrying it has a taskbar entry; the window
// itself may also be shown without it (SetWindowPos).
class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    TCustomForm* AsForm() const override { return const_cast<TCustomForm*>(this); }

    // The window, created on first use.
    HWND Handle();
    bool HandleAllocated() const { return handle_ != 0; }

    void SetVisible(bool value) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Close();
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }
    bool Modal() const { return modal_; }

    // The form whose window this one's belongs to (set before the window exists): it stays above
    // that one and has no taskbar entry of its own. Without one, a form the application created
    // belongs to the main form, and any other form to none.
    TCustomForm* PopupParent() const { return popupParent_; }
    void SetPopupParent(TCustomForm* value) { popupParent_ = value; }

    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle value);
    TPosition Position = poDesigned;
    // False for windows that never need the keyboard: the window manager never focuses them.
    bool WantsKeyboard = true;
    TIcon* Icon() { return icon_.get(); }

    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    // Moves the focus to the next (or previous) focusable control in creation order.
    void SelectNext(bool forward);
    bool WindowFocused() const { return windowFocused_; }

    // Handlers of window messages by number (a form's "message" methods).
    void SetMessageHandler(UINT message, std::function<void(TMessage&)> handler);

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;

    // Runs OnCreate; the application calls it once the form object is complete.
    void DoCreate();
    // Runs OnDestroy; the application calls it before it deletes the form.
    void DoDestroy();

    // Painting, for the controls on this form.
    void InvalidateFormRect(const TRect& rect);
    void PaintControlNow(TControl* control);
    void ControlRemoved(TControl* control);
    // A copy of the pixels of the window's content (0x00RRGGBB) as it was presented, in device
    // pixels: FrameScale().Length(Width()) per row, FrameScale().Length(Height()) rows; empty while
    // the form has no window.
    std::vector<std::uint32_t> Framebuffer() const;
    quorvel::user::Scale FrameScale() const { return frameScale_; }

    // The window procedure's work; subclasses may extend it.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void Paint() override;
    void TextChanged() override;

private:
    friend class TApplication;
    static LRESULT FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void PaintArea(const TRect& area);
    void PaintAndPresent(TControl& control, const TRect& area);
    void FollowScale();
    void FollowWindow();
    void UpdateWindowIcon();
    void MouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void KeyMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void UpdateCursor(TControl* control);
    void ShowWindowFor(bool visible);
    HWND OwnerWindow();

    HWND handle_ = 0;
    TCustomForm* popupParent_ = nullptr;
    bool owned_ = false;  // the window belongs to another
    quorvel::user::Scale frameScale_ = 1;
    std::vector<std::uint32_t> bandPixels_;  // what a repaint draws, until it is presented
    TFormStyle formStyle_ = fsNormal;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    std::unique_ptr<TIcon> icon_;
    TWinControl* activeControl_ = nullptr;
    bool windowFocused_ = false;
    TControl* captureControl_ = nullptr;
    TControl* clickedControl_ = nullptr;
    TControl* hoverControl_ = nullptr;
    std::map<UINT, std::function<void(TMessage&)>> messageHandlers_;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

// The application: its hidden window, its forms, the message loop and the error box.
class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    void Initialize() {}
    HWND Handle() const { return handle_; }
    std::string Title() const { return title_; }
    void SetTitle(const std::string& value);
    std::string Hint;
    TIcon* Icon() { return icon_.get(); }
    bool ShowMainForm = true;
    TCustomForm* MainForm() const { return mainForm_; }
    bool Terminated() const { return terminated_; }

    // Creates a form owned by the application; the first one becomes the main form.
    template <class T>
    void CreateForm(T*& reference) {
        reference = new T(this);
        AddForm(reference);
        reference->DoCreate();
    }
    // Runs the message loop until the application terminates.
    void Run();
    // Handles every waiting message, without waiting.
    void ProcessMessages();
    // Waits for one message and handles it.
    void HandleMessage();
    void Terminate();
    void Restore() {}
    void BringToFront();
    // Destroys the forms, the last created first.
    void DestroyForms();

    // Shows an exception in the standard error box (titled with Title) and goes on.
    void HandleException(const std::exception& e);
    // Shows a message in the standard error box and returns when the user closes it. While the
    // session ends (or the display is gone) nobody is there to close it: the message goes to
    // standard error instead and the call returns at once.
    void MessageBox(const std::string& text, const std::string& caption);
    // Replaces the standard error box (tests record what would be shown).
    std::function<void(const std::string& caption, const std::string& text)> OnShowMessage;

    // Handles one message: dispatches it, catching what leaves a handler. False for WM_QUIT.
    bool ProcessMessage(const MSG& message);

    // How long the pointer rests on a control before its tip appears, and, while a tip is up, how
    // long on the next control before that one's replaces it (milliseconds).
    unsigned HintPause = 500;
    unsigned HintShortPause = 50;
    // Ends the tip that is up, or the wait for one.
    void CancelHint();
    // The control whose tip is up; null when none is.
    TControl* HintControl() const;

private:
    friend class TCustomForm;
    friend class TControl;
    quorvel::forms::HintTracker& Hints();
    void AddForm(TCustomForm* form);
    void IconChanged();
    void RemoveForm(TCustomForm* form);
    static LRESULT AppWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The session ends: the main form hears WM_ENDSESSION first (to save what it must), then the
    // application terminates.
    void EndSession();

    HWND handle_ = 0;
    std::string title_;
    std::unique_ptr<TIcon> icon_;
    TCustomForm* mainForm_ = nullptr;
    std::vector<TCustomForm*> forms_;
    bool terminated_ = false;
    bool endingSession_ = false;
    std::unique_ptr<quorvel::forms::HintTracker> hints_;  // made when a form first sees the pointer
};

extern TApplication* Application;

class TScreen {
public:
    int Width() const;
    int Height() const;
    // Every form that exists, oldest first.
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int index) const { return forms_.at(static_cast<std::size_t>(index)); }

private:
    friend class TCustomForm;
    std::vector<TCustomForm*> forms_;
};
extern TScreen* Screen;

// A hidden window whose messages go to `method` (message-only: nothing on the display).
HWND AllocateHWnd(std::function<void(TMessage&)> method);
void DeallocateHWnd(HWND window);

// Writes the form's window content, as last painted, to a PNG file (snapshots). False, with the
// reason in *error, when there is nothing painted or the file cannot be written.
bool SaveFormImage(TCustomForm& form, const std::string& path, std::string* error = nullptr);

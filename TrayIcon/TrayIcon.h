// Unit TrayIcon: TTrayNotifyIcon puts an icon with a tip into the desktop's notification area and
// turns the mouse on it into events (a click, a double click, a popup menu on a right press).
// Every icon of the process shares one hidden window, the icon manager's, where the shell's
// callbacks arrive.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/Classes.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Messages.h"
#include "platform/win/ShellApi.h"

// Owns the hidden window whose messages go to ManagerWindowProc.
class TIconManager : public TObject {
public:
    TIconManager();
    ~TIconManager() override;

    HWND WindowHandle = 0;
    // Dispatches the shell's callbacks to the icon named by wParam; the rest go to DefWindowProcA.
    void ManagerWindowProc(TMessage& Message);
};

class TTrayNotifyIcon : public TComponent {
public:
    explicit TTrayNotifyIcon(TComponent* AOwner);
    ~TTrayNotifyIcon() override;

    // The picture shown; assigning copies it into the component's own icon.
    TIcon* Icon() const { return icon_.get(); }
    void SetIcon(TIcon* Value);
    // True hides the application's taskbar button.
    bool HideTask() const { return hideTask_; }
    void SetHideTask(bool Value);
    // The tip; the shell shows at most its first 63 characters.
    std::string Hint() const { return hint_; }
    void SetHint(const std::string& Value);
    bool IconVisible() const { return iconVisible_; }
    void SetIconVisible(bool Value);
    // Opened by a right press; a reference, cleared when the menu is destroyed.
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* Value);
    // A single left click (sender: this component), one double-click time after the press.
    TNotifyEvent OnClick;
    // A left double click (sender: the icon manager); no OnClick follows it.
    TNotifyEvent OnDblClick;

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Icon's handle when it holds a picture, else DefaultIcon.
    HICON CurrentIconHandle() const;
    // The identifier (uID) under which the shell knows this icon.
    UINT NotifyId() const { return notifyId_; }

protected:
    friend class TIconManager;

    virtual void LoadStockIcon();
    // Fills NotifyData afresh with `Flags` and passes it with `Message` to the shell.
    void NotifyShell(DWORD Message, UINT Flags);
    void ClickTimerExpired(TObject* Sender);

    // Shown while Icon holds no picture; stock, never released.
    HICON DefaultIcon = 0;
    // Runs from a left press until one double-click time later.
    TTimer* ClickTimer = nullptr;
    // Set by a double click; keeps the next expiry of ClickTimer from firing OnClick.
    bool DoubleClicked = false;
    NOTIFYICONDATAA NotifyData;

private:
    void RightPress(HWND managerWindow);
    // Gives the shell the rows of PopupMenu, for panels that draw the icon's menu themselves.
    void NotifyShellMenu();

    std::unique_ptr<TIcon> icon_;
    bool hideTask_ = false;
    std::string hint_;
    bool iconVisible_ = false;
    TPopupMenu* popupMenu_ = nullptr;
    UINT notifyId_ = 0;
};

// The unit's state: the registered callback message and the one icon manager. They exist from
// TrayIconInitialization to TrayIconFinalization, which the program entry calls in unit order,
// before any form is created and after every form is destroyed.
extern UINT TrayCallbackMessage;
extern TIconManager* IconManager;
void TrayIconInitialization();
void TrayIconFinalization();

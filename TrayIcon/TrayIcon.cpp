/*
 * Shows icons in the shell's notification area and turns the mouse messages they receive into
 * component events. The shell sends one registered message to the manager's hidden window;
 * ManagerWindowProc looks up the icon by its identifier and starts its timer, runs its
 * double-click handler or opens its menu. Property changes travel the other way, through
 * NotifyShell, which refills NotifyData from the current fields. TrayIconInitialization has to run
 * before an icon is made visible, since the window and message number given to the shell come from
 * it.
 */
#include "TrayIcon/TrayIcon.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <map>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/win/Icons.h"
#include "platform/win/WinUser.h"

UINT TrayCallbackMessage = 0;
TIconManager* IconManager = nullptr;

namespace {

constexpr const char* kCallbackMessageName = "DOZ.TrayNotifyIconMsg";
constexpr UINT kAllFields = NIF_MESSAGE | NIF_ICON | NIF_TIP;
constexpr std::size_t kTipLength = sizeof(NOTIFYICONDATAA::szTip) - 1;

// The live icons by identifier. Identifiers are never reused, so a late callback for a destroyed
// icon finds nothing rather than another icon.
struct IconRegistry {
    std::map<UINT, TTrayNotifyIcon*> icons;
    UINT nextId = 1;
};

IconRegistry& Registry() {
    static IconRegistry registry;
    return registry;
}

TTrayNotifyIcon* FindIcon(WPARAM id) {
    const auto found = Registry().icons.find(static_cast<UINT>(id));
    return found == Registry().icons.end() ? nullptr : found->second;
}

// A caption of one dash is a dividing line, as in menus drawn by the system.
std::vector<NOTIFYICONMENUROW> MenuRows(TPopupMenu* menu) {
    std::vector<NOTIFYICONMENUROW> rows;
    if (!menu) return rows;
    for (int i = 0; i < menu->Items()->Count(); ++i) {
        const TMenuItem* item = menu->Items()->Items(i);
        const bool line = item->Caption == "-";
        rows.push_back(NOTIFYICONMENUROW{item->Command(), line ? std::string() : item->Caption, item->Enabled,
                                         item->Visible, line});
    }
    return rows;
}

}  // namespace

void TrayIconInitialization() {
    assert(!IconManager && "the TrayIcon unit is initialised once");
    TrayCallbackMessage = RegisterWindowMessageA(kCallbackMessageName);
    IconManager = new TIconManager;
}

void TrayIconFinalization() {
    delete IconManager;
    // Cleared so that an icon still alive passes window 0 to the shell instead of reading a
    // deleted manager.
    IconManager = nullptr;
}

TIconManager::TIconManager() {
    WindowHandle = AllocateHWnd([this](TMessage& Message) { ManagerWindowProc(Message); });
}

TIconManager::~TIconManager() {
    if (WindowHandle) DeallocateHWnd(WindowHandle);
}

void TIconManager::ManagerWindowProc(TMessage& Message) {
    // RegisterWindowMessageA returns 0 on failure, and 0 is also WM_NULL; the first test keeps
    // such a message from passing as a callback.
    if (TrayCallbackMessage == 0 || Message.Msg != TrayCallbackMessage) {
        Message.Result = DefWindowProcA(WindowHandle, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    TTrayNotifyIcon* icon = FindIcon(Message.WParam);
    if (!icon) return;
    switch (Message.LParam) {
    case WM_LBUTTONDOWN: icon->ClickTimer->SetEnabled(true); break;
    case WM_LBUTTONDBLCLK:
        // Set before the handler runs: a handler that shows a modal dialog lets ClickTimer expire
        // meanwhile, and that expiry must find the flag. With a double-click time of 500 ms, a
        // press at 0 and a double click at 200 make the expiry at 500 clear the flag without an
        // OnClick.
        icon->DoubleClicked = true;
        if (icon->OnDblClick) icon->OnDblClick(this);
        break;
    case WM_RBUTTONDOWN: icon->RightPress(WindowHandle); break;
    default: break;
    }
}

TTrayNotifyIcon::TTrayNotifyIcon(TComponent* AOwner) : TComponent(AOwner), icon_(std::make_unique<TIcon>()) {
    IconRegistry& registry = Registry();
    notifyId_ = registry.nextId++;
    registry.icons[notifyId_] = this;
    ClickTimer = new TTimer(this);
    ClickTimer->SetEnabled(false);
    ClickTimer->SetInterval(GetDoubleClickTime());
    ClickTimer->OnTimer = [this](TObject* Sender) { ClickTimerExpired(Sender); };
    // Virtual, but called from a constructor it runs this class's version, not a derived override.
    LoadStockIcon();
}

// Leaves the registry first, so a callback arriving during the teardown finds no icon. The shell's
// entry is removed while icon_ still exists, because NotifyShell reads its handle.
TTrayNotifyIcon::~TTrayNotifyIcon() {
    Registry().icons.erase(notifyId_);
    if (iconVisible_) SetIconVisible(false);
    icon_.reset();
    delete ClickTimer;
    ClickTimer = nullptr;
}

void TTrayNotifyIcon::LoadStockIcon() { DefaultIcon = LoadIconA(0, IDI_WINLOGO); }

HICON TTrayNotifyIcon::CurrentIconHandle() const {
    const HICON own = icon_ ? icon_->Handle() : 0;
    return own != 0 ? own : DefaultIcon;
}

void TTrayNotifyIcon::NotifyShell(DWORD Message, UINT Flags) {
    NotifyData = NOTIFYICONDATAA{};
    NotifyData.cbSize = NOTIFYICONDATAA_V1_SIZE;
    NotifyData.hWnd = IconManager ? IconManager->WindowHandle : 0;
    NotifyData.uID = notifyId_;
    NotifyData.uFlags = Flags;
    NotifyData.uCallbackMessage = TrayCallbackMessage;
    NotifyData.hIcon = CurrentIconHandle();
    // The hint up to its first NUL, at most what the field holds before its own NUL.
    const std::size_t length = std::min({hint_.find('\0'), hint_.size(), kTipLength});
    // Without a NUL in the hint, find yields npos, the largest size_t, so the minimum comes from
    // the other two: a hint of 5 characters copies 5 bytes.
    std::memcpy(NotifyData.szTip, hint_.data(), length);
    NotifyData.szTip[length] = '\0';
    Shell_NotifyIconA(Message, &NotifyData);
    if (Message != NIM_DELETE) NotifyShellMenu();
}

void TTrayNotifyIcon::NotifyShellMenu() {
    Shell_NotifyIconMenu(IconManager ? IconManager->WindowHandle : 0, notifyId_, PopupListWindow(),
                         MenuRows(popupMenu_));
}

void TTrayNotifyIcon::SetIconVisible(bool Value) {
    if (Value == iconVisible_) return;
    iconVisible_ = Value;
    NotifyShell(Value ? NIM_ADD : NIM_DELETE, kAllFields);
}

void TTrayNotifyIcon::SetIcon(TIcon* Value) {
    icon_->Assign(Value);
    if (iconVisible_) NotifyShell(NIM_MODIFY, NIF_ICON);
}

void TTrayNotifyIcon::SetHint(const std::string& Value) {
    if (Value == hint_) return;
    hint_ = Value;
    if (iconVisible_) NotifyShell(NIM_MODIFY, NIF_TIP);
}

void TTrayNotifyIcon::SetHideTask(bool Value) {
    if (Value == hideTask_) return;
    hideTask_ = Value;
    if ((ComponentState() & csDesigning) == 0 && Application)
        ShowWindow(Application->Handle(), Value ? SW_HIDE : SW_SHOWNORMAL);
}

void TTrayNotifyIcon::SetPopupMenu(TPopupMenu* Value) {
    popupMenu_ = Value;
    if (Value) Value->FreeNotification(this);
    if (iconVisible_) NotifyShellMenu();
}

void TTrayNotifyIcon::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && popupMenu_ && AComponent == popupMenu_) {
        // Cleared before the shell is told, so MenuRows sees null and returns no rows instead of
        // reading a menu being destroyed.
        popupMenu_ = nullptr;
        if (iconVisible_) NotifyShellMenu();
    }
}

void TTrayNotifyIcon::Loaded() {
    TComponent::Loaded();
    if (iconVisible_) NotifyShell(NIM_ADD, kAllFields);
}

void TTrayNotifyIcon::ClickTimerExpired(TObject*) {
    // TTimer fires repeatedly until disabled, so it is stopped here to expire once per press.
    ClickTimer->SetEnabled(false);
    // Either the flag is cleared or OnClick runs, never both: nothing touches this icon after a
    // handler that may free it.
    if (DoubleClicked) {
        DoubleClicked = false;
        return;
    }
    if (OnClick) OnClick(this);
}

// The menu opens at the pointer; once it has closed, WM_USER goes to the manager's window.
void TTrayNotifyIcon::RightPress(HWND managerWindow) {
    if (!popupMenu_) return;
    // Windows closes a notification icon's menu on an outside click only if the menu's owner
    // window is in the foreground.
    SetForegroundWindow(managerWindow);
    POINT cursor;
    GetCursorPos(&cursor);
    popupMenu_->Popup(cursor.x, cursor.y);
    PostMessageA(managerWindow, WM_USER, 0, 0);
}

// Notification-area icons through Shell_NotifyIconW, owned by one hidden window that takes their
// callback messages. The shell forgets every icon when it restarts and then broadcasts
// "TaskbarCreated"; the icons are added again then. At logon the program may start before the
// shell takes icons: a failed add is retried on a timer until it succeeds.
#include <algorithm>

#include "platform/backend/win32/win32_backend.h"
#include "platform/backend/win32/win32_icon.h"
#include "platform/backend/win32/win32_strings.h"

namespace quorvel::backend::win32 {

bool Win32Backend::sendTrayIcon(DWORD command, const Win32TrayIcon& icon) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = trayOwner_;
    data.uID = static_cast<UINT>(icon.id);
    if (command != NIM_DELETE) {
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        data.uCallbackMessage = kTrayCallback;
        data.hIcon = icon.icon;
        const std::wstring tip = utf16(icon.spec.tip);
        constexpr std::size_t room = sizeof data.szTip / sizeof data.szTip[0] - 1;
        std::size_t length = std::min(tip.size(), room);
        // Never half of a surrogate pair at the cut.
        if (length > 0 && length < tip.size() && IS_HIGH_SURROGATE(tip[length - 1])) --length;
        std::copy_n(tip.data(), length, data.szTip);
    }
    return Shell_NotifyIconW(command, &data) != FALSE;
}

void Win32Backend::addToShell(Win32TrayIcon& icon) {
    icon.inShell = sendTrayIcon(NIM_ADD, icon);
    if (!icon.inShell) SetTimer(trayOwner_, kTrayRetryTimer, kTrayRetryMillis, nullptr);
}

void Win32Backend::retryTrayIcons() {
    bool missing = false;
    for (auto& [id, icon] : trayIcons_) {
        if (!icon.inShell) icon.inShell = sendTrayIcon(NIM_ADD, icon);
        missing = missing || !icon.inShell;
    }
    if (!missing) KillTimer(trayOwner_, kTrayRetryTimer);
}

TrayId Win32Backend::addTrayIcon(const TrayIconSpec& spec) {
    Win32TrayIcon& icon = trayIcons_[nextTray_];
    icon.id = nextTray_++;
    icon.spec = spec;
    icon.icon = iconFromImage(spec.icon, GetSystemMetrics(SM_CXSMICON));
    // Without a taskbar (yet) the add fails; the icon is kept and added when one takes it.
    addToShell(icon);
    return icon.id;
}

void Win32Backend::modifyTrayIcon(TrayId id, const TrayIconSpec& spec) {
    const auto it = trayIcons_.find(id);
    if (it == trayIcons_.end()) return;
    Win32TrayIcon& icon = it->second;
    HICON old = icon.icon;
    if (!(spec.icon == icon.spec.icon)) icon.icon = iconFromImage(spec.icon, GetSystemMetrics(SM_CXSMICON));
    icon.spec = spec;
    if (!icon.inShell || !sendTrayIcon(NIM_MODIFY, icon)) addToShell(icon);
    if (old != icon.icon && old != nullptr) DestroyIcon(old);
}

void Win32Backend::removeTrayIcon(TrayId id) {
    const auto it = trayIcons_.find(id);
    if (it == trayIcons_.end()) return;
    if (it->second.inShell) sendTrayIcon(NIM_DELETE, it->second);
    if (it->second.icon != nullptr) DestroyIcon(it->second.icon);
    trayIcons_.erase(it);
    if (trayIcons_.empty()) KillTimer(trayOwner_, kTrayRetryTimer);
}

void Win32Backend::readdTrayIcons() {
    for (auto& [id, icon] : trayIcons_) addToShell(icon);
}

// The shell's callback: the icon in wParam, the mouse message in lParam, the pointer where the
// message was made.
void Win32Backend::onTrayCallback(WPARAM wParam, LPARAM lParam) {
    const TrayId id = static_cast<TrayId>(wParam);
    if (!trayIcons_.contains(id)) return;
    TrayMouseEvent event;
    switch (static_cast<UINT>(lParam)) {
    case WM_MOUSEMOVE:
        event.action = MouseAction::Move;
        event.button = MouseButton::None;
        break;
    // The toolkit makes double clicks itself: a double click is the second press.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        event.action = MouseAction::Press;
        event.button = MouseButton::Left;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        event.action = MouseAction::Press;
        event.button = MouseButton::Right;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        event.action = MouseAction::Press;
        event.button = MouseButton::Middle;
        break;
    case WM_LBUTTONUP:
        event.action = MouseAction::Release;
        event.button = MouseButton::Left;
        break;
    case WM_RBUTTONUP:
        event.action = MouseAction::Release;
        event.button = MouseButton::Right;
        break;
    case WM_MBUTTONUP:
        event.action = MouseAction::Release;
        event.button = MouseButton::Middle;
        break;
    default: return;
    }
    // While a menu of ours holds the pointer, a press on the icon closes the menu, as it closes the
    // system's own, and does nothing else; so does the release that ends that press.
    if (event.action == MouseAction::Press && pointerGrab_ != 0) {
        const WindowId menu = pointerGrab_;
        swallowTrayRelease_ = true;
        queue([menu](EventSink& sink) { sink.inputFocus(menu, false); });
        return;
    }
    if (event.action == MouseAction::Release && swallowTrayRelease_) {
        swallowTrayRelease_ = false;
        return;
    }
    const DWORD position = GetMessagePos();
    event.root = Point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    // The shell sends this message from its own thread: GetMessageTime() still holds the time of
    // the last message this thread took from its queue, which makes every later press look like
    // the second half of a double click. The clock is right to the millisecond the shell sent it.
    event.time = now();
    queue([id, event](EventSink& sink) { sink.inputTray(id, event); });
}

}  // namespace quorvel::backend::win32

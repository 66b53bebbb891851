// Notification-area icons through Shell_NotifyIconA, owned by one hidden window that takes their
// callback messages. The shell forgets every icon when it restarts and then broadcasts
// "TaskbarCreated"; the icons are added again then.
#include <algorithm>
#include <cstring>

#include "platform/backend/win32/win32_backend.h"
#include "platform/backend/win32/win32_icon.h"
#include "platform/backend/win32/win32_strings.h"

namespace quorvel::backend::win32 {

bool Win32Backend::sendTrayIcon(DWORD command, const Win32TrayIcon& icon) {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;
    data.hWnd = trayOwner_;
    data.uID = static_cast<UINT>(icon.id);
    if (command != NIM_DELETE) {
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        data.uCallbackMessage = kTrayCallback;
        data.hIcon = icon.icon;
        const std::string tip = ansi(icon.spec.tip);
        std::memcpy(data.szTip, tip.data(), std::min(tip.size(), sizeof data.szTip - 1));
    }
    return Shell_NotifyIconA(command, &data) != FALSE;
}

TrayId Win32Backend::addTrayIcon(const TrayIconSpec& spec) {
    Win32TrayIcon& icon = trayIcons_[nextTray_];
    icon.id = nextTray_++;
    icon.spec = spec;
    icon.icon = iconFromImage(spec.icon, GetSystemMetrics(SM_CXSMICON));
    // Without a taskbar (yet) the add fails; the icon is kept and added when one starts.
    sendTrayIcon(NIM_ADD, icon);
    return icon.id;
}

void Win32Backend::modifyTrayIcon(TrayId id, const TrayIconSpec& spec) {
    const auto it = trayIcons_.find(id);
    if (it == trayIcons_.end()) return;
    Win32TrayIcon& icon = it->second;
    HICON old = icon.icon;
    if (!(spec.icon == icon.spec.icon)) icon.icon = iconFromImage(spec.icon, GetSystemMetrics(SM_CXSMICON));
    icon.spec = spec;
    if (!sendTrayIcon(NIM_MODIFY, icon)) sendTrayIcon(NIM_ADD, icon);
    if (old != icon.icon && old != nullptr) DestroyIcon(old);
}

void Win32Backend::removeTrayIcon(TrayId id) {
    const auto it = trayIcons_.find(id);
    if (it == trayIcons_.end()) return;
    sendTrayIcon(NIM_DELETE, it->second);
    if (it->second.icon != nullptr) DestroyIcon(it->second.icon);
    trayIcons_.erase(it);
}

void Win32Backend::readdTrayIcons() {
    for (const auto& [id, icon] : trayIcons_) sendTrayIcon(NIM_ADD, icon);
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
    const DWORD position = GetMessagePos();
    event.root = Point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    event.time = messageTime();
    queue([id, event](EventSink& sink) { sink.inputTray(id, event); });
}

}  // namespace quorvel::backend::win32

// Shell_NotifyIconA over the display backend's tray icons. The shell keeps a table of the icons
// added by (window, id); mouse actions on an icon come back as its callback message, posted to
// its window with the mouse message in lParam, double clicks made from two quick presses.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/Icons.h"
#include "platform/win/NotifyTip.h"
#include "platform/win/ShellApi.h"
#include "platform/win/WinUser.h"
#include "platform/win/shell/NotifyIconTesting.h"
#include "platform/win/user/WindowServices.h"

namespace {

struct NotifyIcon {
    HWND window = 0;
    UINT id = 0;
    UINT callbackMessage = 0;
    HICON icon = 0;
    std::string tip;
    std::shared_ptr<const quorvel::backend::Image> tipPicture;
    quorvel::backend::TrayId tray = 0;
    HWND commandWindow = 0;
    std::vector<quorvel::backend::TrayMenuItem> menu;
};

struct LastPress {
    quorvel::backend::TrayId icon = 0;
    quorvel::backend::MouseButton button = quorvel::backend::MouseButton::None;
    quorvel::backend::Millis time = 0;
};

struct NotifyArea {
    std::vector<NotifyIcon> icons;
    LastPress lastPress;
    NotifyIconObserver observer;
    NotifyTipPainter tipPainter;
};

NotifyArea& Area() {
    static NotifyArea area;
    return area;
}

NotifyIcon* FindIcon(HWND window, UINT id) {
    auto& icons = Area().icons;
    const auto it = std::find_if(icons.begin(), icons.end(),
                                 [&](const NotifyIcon& i) { return i.window == window && i.id == id; });
    return it == icons.end() ? nullptr : &*it;
}

NotifyIcon* FindTray(quorvel::backend::TrayId tray) {
    auto& icons = Area().icons;
    const auto it =
        std::find_if(icons.begin(), icons.end(), [&](const NotifyIcon& i) { return i.tray == tray; });
    return it == icons.end() ? nullptr : &*it;
}

// The tip field up to its first NUL, never past its last byte.
std::string TipOf(const NOTIFYICONDATAA& data) {
    return std::string(data.szTip, strnlen(data.szTip, sizeof data.szTip - 1));
}

// A tip cut at a byte limit may end inside a UTF-8 sequence; the display wants whole characters.
std::string WholeCharacters(std::string text) {
    std::size_t end = text.size();
    std::size_t start = end;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0u) == 0x80u) --start;
    if (start == 0) return text;
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    std::size_t length = 1;
    if ((lead & 0xE0u) == 0xC0u)
        length = 2;
    else if ((lead & 0xF0u) == 0xE0u)
        length = 3;
    else if ((lead & 0xF8u) == 0xF0u)
        length = 4;
    if (length > 1 && end - (start - 1) < length) text.resize(start - 1);
    return text;
}

quorvel::backend::TrayIconSpec SpecOf(const NotifyIcon& icon) {
    quorvel::backend::TrayIconSpec spec;
    if (const IconImage* image = IconImageOf(icon.icon))
        spec.icon = quorvel::backend::Image{image->width, image->height, image->argb};
    spec.tip = WholeCharacters(icon.tip);
    spec.menu = icon.menu;
    spec.scale = GetDisplayScale().Value();
    spec.tipPicture = icon.tipPicture;
    return spec;
}

void TakeFields(NotifyIcon& icon, const NOTIFYICONDATAA& data) {
    if (data.uFlags & NIF_MESSAGE) icon.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) icon.icon = data.hIcon;
    if (data.uFlags & NIF_TIP) {
        icon.tip = TipOf(data);
        // Drawn once per new tip, not at every hover.
        const std::string shown = WholeCharacters(icon.tip);
        const NotifyTipPainter& painter = Area().tipPainter;
        icon.tipPicture = painter && !shown.empty()
                              ? std::make_shared<const quorvel::backend::Image>(painter(shown))
                              : nullptr;
    }
}

// The mouse message for a tray action; the second of two presses of one button on one icon
// within the double-click time is a double click, as the shell reports it.
UINT MouseMessageOf(quorvel::backend::TrayId tray, const quorvel::backend::TrayMouseEvent& event) {
    using quorvel::backend::MouseAction;
    using quorvel::backend::MouseButton;
    if (event.action == MouseAction::Move) return WM_MOUSEMOVE;
    UINT down = WM_LBUTTONDOWN;
    if (event.button == MouseButton::Right) down = WM_RBUTTONDOWN;
    if (event.button == MouseButton::Middle) down = WM_MBUTTONDOWN;
    if (event.action == MouseAction::Release) return down + 1;
    LastPress& last = Area().lastPress;
    const bool twice = last.icon == tray && last.button == event.button &&
                       event.time - last.time <= static_cast<quorvel::backend::Millis>(GetDoubleClickTime());
    if (twice) {
        last = {};
        return down + 2;
    }
    last = LastPress{tray, event.button, event.time};
    return down;
}

void TrayInput(quorvel::backend::TrayId tray, const quorvel::backend::TrayMouseEvent& event) {
    const NotifyIcon* icon = FindTray(tray);
    if (!icon) return;
    const UINT message = MouseMessageOf(tray, event);
    if (icon->callbackMessage != 0)
        PostMessageA(icon->window, icon->callbackMessage, icon->id, static_cast<LPARAM>(message));
}

void TrayMenuInput(quorvel::backend::TrayId tray, std::uint32_t item) {
    const NotifyIcon* icon = FindTray(tray);
    if (!icon || icon->commandWindow == 0) return;
    PostMessageA(icon->commandWindow, WM_COMMAND, item, 0);
}

// The table belongs to one set of window services: fresh services (a new display) start empty.
void BindToServices(quorvel::user::WindowServices& services) {
    if (services.trayInput) return;
    Area().icons.clear();
    Area().lastPress = {};
    services.trayInput = &TrayInput;
    services.trayMenuInput = &TrayMenuInput;
}

quorvel::backend::TrayMenuItem MenuItemOf(const NOTIFYICONMENUROW& row) {
    return quorvel::backend::TrayMenuItem{row.command, row.caption, row.enabled != FALSE,
                                          row.visible != FALSE, row.separator != FALSE};
}

}  // namespace

void SetNotifyIconObserver(NotifyIconObserver observer) { Area().observer = std::move(observer); }

void SetNotifyTipPainter(NotifyTipPainter painter) { Area().tipPainter = std::move(painter); }

BOOL Shell_NotifyIconA(DWORD message, const NOTIFYICONDATAA* data) {
    if (!data) return FALSE;
    if (Area().observer) Area().observer(message, *data);
    if (data->cbSize != NOTIFYICONDATAA_V1_SIZE) return FALSE;
    quorvel::user::WindowServices& services = quorvel::user::Services();
    if (services.DisplayLost()) return FALSE;
    BindToServices(services);
    quorvel::backend::Backend& display = services.Display();
    NotifyIcon* icon = FindIcon(data->hWnd, data->uID);
    switch (message) {
    case NIM_ADD: {
        if (icon) return FALSE;
        NotifyIcon added;
        added.window = data->hWnd;
        added.id = data->uID;
        TakeFields(added, *data);
        added.tray = display.addTrayIcon(SpecOf(added));
        Area().icons.push_back(std::move(added));
        return TRUE;
    }
    case NIM_MODIFY:
        if (!icon) return FALSE;
        TakeFields(*icon, *data);
        display.modifyTrayIcon(icon->tray, SpecOf(*icon));
        return TRUE;
    case NIM_DELETE: {
        if (!icon) return FALSE;
        const quorvel::backend::TrayId tray = icon->tray;
        std::erase_if(Area().icons, [&](const NotifyIcon& i) { return i.tray == tray; });
        display.removeTrayIcon(tray);
        if (Area().lastPress.icon == tray) Area().lastPress = {};
        return TRUE;
    }
    default: return FALSE;
    }
}

BOOL Shell_NotifyIconMenu(HWND hWnd, UINT uID, HWND commandWindow,
                          const std::vector<NOTIFYICONMENUROW>& rows) {
    quorvel::user::WindowServices& services = quorvel::user::Services();
    if (services.DisplayLost()) return FALSE;
    BindToServices(services);
    NotifyIcon* icon = FindIcon(hWnd, uID);
    if (!icon) return FALSE;
    std::vector<quorvel::backend::TrayMenuItem> menu;
    for (const NOTIFYICONMENUROW& row : rows) {
        if (row.command != 0) menu.push_back(MenuItemOf(row));
    }
    icon->commandWindow = commandWindow;
    // The backend hears of the menu only when it changed: a panel rebuilds its menu on each change.
    if (menu == icon->menu) return TRUE;
    icon->menu = std::move(menu);
    services.Display().modifyTrayIcon(icon->tray, SpecOf(*icon));
    return TRUE;
}

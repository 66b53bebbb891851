// The shell's notification area (tray icons) under its Windows names.
#pragma once

#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

// Requests.
constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;

// Which fields of the record a request carries.
constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;

// The record in its first version; cbSize names that version's size, whatever this struct's own
// size is on a 64-bit machine.
constexpr DWORD NOTIFYICONDATAA_V1_SIZE = 88;

struct NOTIFYICONDATAA {
    DWORD cbSize = 0;
    HWND hWnd = 0;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon = 0;
    char szTip[64] = {};
};

// Adds, changes or removes the icon identified by (hWnd, uID). Mouse actions on an added icon
// arrive at hWnd as uCallbackMessage with wParam = uID and lParam = the mouse message
// (WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, ...). FALSE when the request is refused:
// a second add, a change or removal of an unknown icon, a record of another size.
BOOL Shell_NotifyIconA(DWORD message, const NOTIFYICONDATAA* data);

// One row of the menu an icon opens.
struct NOTIFYICONMENUROW {
    UINT command = 0;  // never 0; comes back as WM_COMMAND's wParam
    std::string caption;
    BOOL enabled = TRUE;
    BOOL visible = TRUE;
    BOOL separator = FALSE;
};

// Not in the Windows shell, where a program draws its icon's menu itself on the right press:
// Linux panels that speak StatusNotifierItem draw it for the program and never report that press.
// Gives the added icon (hWnd, uID) the rows such a panel shows; a row chosen there arrives at
// commandWindow as WM_COMMAND with wParam = the row's command and lParam 0. No rows: no menu.
// FALSE for an icon that was not added.
BOOL Shell_NotifyIconMenu(HWND hWnd, UINT uID, HWND commandWindow,
                          const std::vector<NOTIFYICONMENUROW>& rows);

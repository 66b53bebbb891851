// Windows, window procedures, messages, timers and the message queue, under their Windows names,
// over the display backend. One GUI thread; every call here belongs to it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/Scale.h"
#include "platform/win/WinTypes.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
// wParam TRUE: the session ends, and the program with it.
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_CANCELMODE = 0x001F;
// Sent when SetWindowPos shows or hides a window; lParam points to a WINDOWPOS.
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
// The display scale changed (GetDisplayScale): wParam holds the new density (96 at scale 1) in both
// halves. The window already has its size at the new scale and is invalid as a whole.
constexpr UINT WM_DPICHANGED = 0x02E0;
constexpr UINT WM_USER = 0x0400;

// Mouse key state in wParam of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Virtual keys.
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;

inline LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(low)) |
                               (static_cast<DWORD>(static_cast<WORD>(high)) << 16));
}
// Signed coordinates packed in a mouse message's lParam.
inline int GET_X_LPARAM(LPARAM lp) { return static_cast<short>(static_cast<WORD>(lp & 0xFFFF)); }
inline int GET_Y_LPARAM(LPARAM lp) { return static_cast<short>(static_cast<WORD>((lp >> 16) & 0xFFFF)); }

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct WINDOWPOS {
    HWND hwnd = 0;
    HWND hwndInsertAfter = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
};

// The kinds of window the toolkit creates.
enum class WindowClass {
    Frame,        // a top-level window on the desktop (forms)
    Popup,        // an override-redirect window (menus, tooltips)
    Hidden,       // a top-level window never shown; hears messages from other processes
    MessageOnly,  // exists only inside this process (utility windows); no display window
};

struct CreateWindowParams {
    WindowClass windowClass = WindowClass::Frame;
    std::string title;
    RECT bounds;
    bool stayOnTop = false;
    bool taskbar = false;
    bool takesFocus = true;
    // The window this one belongs to (Frame and Popup): it stays above that window, as owned
    // windows do on Windows, and the desktop lists a Frame under that one rather than on its own.
    HWND owner = 0;
};

// The toolkit's window creation; WM_CREATE is not sent (the caller is already set up).
HWND CreateToolkitWindow(const CreateWindowParams& params, WNDPROC proc);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

constexpr int GWL_WNDPROC = -4;
constexpr int GWL_USERDATA = -21;
// Replaces a window long and returns the previous value; 0 on failure.
LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongA(HWND window, int index);
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
// Takes the next message without waiting; FALSE when there is none.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// Waits for the next message; FALSE for WM_QUIT.
BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax);
LRESULT DispatchMessageA(const MSG* message);
// Waits until a message is available (or the display reports nothing can ever arrive).
BOOL WaitMessage();
// Waits at most `milliseconds` for a message; TRUE when one is ready.
BOOL WaitMessageTimeout(UINT milliseconds);

// Timers: WM_TIMER with wParam = id, posted when due and nothing else is waiting.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, void* unused);
BOOL KillTimer(HWND window, UINT_PTR id);

// Painting: a window with an update region gets WM_PAINT when nothing else is waiting.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);

// SetWindowPos.
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr HWND HWND_TOPMOST = static_cast<HWND>(-1);
constexpr HWND HWND_NOTOPMOST = static_cast<HWND>(-2);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND window, RECT* rect);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
// A disabled window gets no mouse or keyboard input and no close request from the desktop; a
// press on it brings forward the window that blocks it. Returns TRUE if it was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// Restores a minimized window; windows here are never minimized, so it only reports success.
BOOL OpenIcon(HWND window);
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
// The toolkit window that holds the keyboard focus, or 0.
HWND GetFocusedWindow();
BOOL SetWindowTextA(HWND window, const char* text);
// The toolkit's presence flags of a top-level window.
void SetWindowTaskbar(HWND window, bool taskbar);
void SetWindowStayOnTop(HWND window, bool stayOnTop);

enum class CursorShape { Arrow, Cross };
void SetWindowCursor(HWND window, CursorShape cursor);
// Shows new pixels for part of the window, which shows frameWidth x frameHeight device pixels
// (the display scale times its size). `pixels` (0x00RRGGBB, `stride` device pixels per row) are
// the new contents of `area`, in window coordinates, at that scale; the rest stays as it was.
void PresentWindowPixels(HWND window, int frameWidth, int frameHeight, const RECT& area,
                         const std::uint32_t* pixels, int stride);
// What the window shows, frameWidth x frameHeight device pixels as presented so far (0 where
// nothing was).
std::vector<std::uint32_t> PresentedWindowPixels(HWND window, int frameWidth, int frameHeight);
// Sends every mouse event to the window (popup menus) until released.
BOOL GrabPointer(HWND window);
void ReleasePointer();
// Sends every key to the window (popup menus) until released; FALSE when another client holds
// the keyboard.
BOOL GrabKeyboard(HWND window);
void ReleaseKeyboard();
// The picture taskbars show for a top-level window (WM_SETICON); 0 for none.
void SetWindowIcon(HWND window, HICON icon);

BOOL GetCursorPos(POINT* point);
UINT GetDoubleClickTime();
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
int GetSystemMetrics(int index);
// The primary monitor's rectangle, in window pixels: where a form centred on the screen goes.
// FALSE without a display.
BOOL GetPrimaryMonitorRect(RECT* rect);
// The work area of the monitor at `point` (or the nearest), in the same units.
BOOL GetWorkAreaAt(POINT point, RECT* rect);
DWORD GetTickCount();

UINT RegisterWindowMessageA(const char* name);
constexpr DWORD BSF_IGNORECURRENTTASK = 0x00000002;
constexpr DWORD BSF_POSTMESSAGE = 0x00000010;
constexpr DWORD BSM_APPLICATIONS = 0x00000008;
long BroadcastSystemMessageA(DWORD flags, DWORD* recipients, UINT message, WPARAM wParam, LPARAM lParam);

// Device pixels per window pixel, the same on both axes (1 to 4, fractional ones too). Window
// positions, sizes and mouse positions seen through these services are in window pixels; the
// display gets every edge x at round(x * s) (Scale), so everything shown keeps its proportions
// on a dense screen.
quorvel::user::Scale GetDisplayScale();
// Before the first window is created; later ones go through FollowDesktopDensity.
void SetDisplayScale(quorvel::user::Scale scale);
// From now on, when the desktop's density changes, `choose` names the scale, and a new one is
// given to every window at once: each keeps its place and size in window pixels and gets
// WM_DPICHANGED. Without it (the default, and with nullptr) the scale stays what it is.
void FollowDesktopDensity(std::function<quorvel::user::Scale()> choose);
// The density the desktop asks for (Xft.dpi), 0 when it says nothing.
int GetDesktopDpi();

// Connects the window services to the display backend installed in backend::currentBackend();
// called once per backend, before the first window is created.
void InitWindowServices();
// Disconnects them, with every window and timer: before the backend is replaced or goes. The
// next backend gets its own with InitWindowServices. Nothing happens when none are connected.
void EndWindowServices();
// True once the display connection was lost; the program should end.
bool DisplayLost();

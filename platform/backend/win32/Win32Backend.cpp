// Set-up of the Win32 backend, the desktop's answers and the clock.
#include "platform/backend/win32/Win32Backend.h"

#include <stdexcept>

#include "platform/backend/win32/win32_backend.h"
#include "platform/backend/win32/win32_strings.h"

namespace quorvel::backend::win32 {
namespace {

// Windows gives a window procedure no context of ours; one backend runs per process.
Win32Backend* current = nullptr;

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (current == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    return current->windowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// The program's manifest makes it aware of each monitor's density (app/windows/quorvel.manifest):
// Windows neither enlarges nor blurs its windows, and the toolkit scales them itself (also by 1.25,
// 1.5 ...), from dotsPerInch.
Win32Backend::Win32Backend() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // No CS_DBLCLKS: the toolkit makes double clicks from presses itself. No background brush:
    // every pixel comes from the presented frame, so nothing is erased first and nothing flickers.
    windowClass.lpfnWndProc = &windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("Win32: failed to register the window class");
    wakeEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (wakeEvent_ == nullptr) throw std::runtime_error("Win32: failed to create the wake-up event");
    current = this;
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    trayOwner_ = createNative(WindowKind::Hidden, WindowSpec{});
    if (trayOwner_ == nullptr) throw std::runtime_error("Win32: failed to create the tray icons' window");
}

Win32Backend::~Win32Backend() {
    while (!trayIcons_.empty()) removeTrayIcon(trayIcons_.begin()->first);
    while (!windows_.empty()) destroyWindow(windows_.begin()->first);
    DestroyWindow(trayOwner_);
    CloseHandle(wakeEvent_);
    current = nullptr;
}

Win32Window* Win32Backend::find(WindowId window) {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

const Win32Window* Win32Backend::find(WindowId window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

Win32Window* Win32Backend::findHandle(HWND hwnd) {
    for (auto& [id, window] : windows_)
        if (window.hwnd == hwnd) return &window;
    return nullptr;
}

Point Win32Backend::pointerPosition() {
    POINT p{};
    if (!GetCursorPos(&p)) return {};
    return Point{p.x, p.y};
}

// The whole screen, as on X11: the toolkit's layout places the window itself.
Size Win32Backend::screenSize() { return Size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

namespace {

Rect rectOf(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

BOOL CALLBACK addMonitor(HMONITOR handle, HDC, LPRECT, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(handle, &info)) return TRUE;
    auto& found = *reinterpret_cast<std::vector<Monitor>*>(data);
    const Monitor monitor{rectOf(info.rcMonitor), rectOf(info.rcWork)};
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        found.insert(found.begin(), monitor);
    else
        found.push_back(monitor);
    return TRUE;
}

}  // namespace

// Each monitor with the work area the taskbar and docked bars leave, the primary one first.
std::vector<Monitor> Win32Backend::monitors() {
    std::vector<Monitor> found;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&found));
    if (found.empty()) {
        const Rect screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        found.push_back(Monitor{screen, screen});
    }
    return found;
}

int Win32Backend::doubleClickTime() { return static_cast<int>(GetDoubleClickTime()); }

int Win32Backend::dotsPerInch() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return 0;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

Millis Win32Backend::now() { return static_cast<Millis>(GetTickCount64()); }

// The time of the message being handled on the clock of now(): message times are the low 32 bits
// of the same tick count.
Millis Win32Backend::messageTime() {
    const Millis current = now();
    const DWORD age = static_cast<DWORD>(current) - static_cast<DWORD>(GetMessageTime());
    return current - static_cast<Millis>(age);
}

}  // namespace quorvel::backend::win32

namespace quorvel::backend {

std::unique_ptr<Backend> createWin32Backend() { return std::make_unique<win32::Win32Backend>(); }

}  // namespace quorvel::backend

// The only way into a display system. The toolkit talks to one Backend, chosen once at start;
// a backend reports upward only through the EventSink the toolkit gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::backend {

using WindowId = std::uint64_t;  // 0 = no window
using TrayId = std::uint64_t;    // 0 = no tray icon
using Millis = std::int64_t;     // monotonic milliseconds; virtual in the headless backend

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// Right and bottom edges excluded.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// One monitor of the desktop, in screen coordinates.
struct Monitor {
    Rect bounds;
    Rect workArea;  // what the desktop's panels and docks leave of it; bounds when they take nothing
    bool operator==(const Monitor&) const = default;
};

// Pixels 0x00RRGGBB, row by row; stride counts pixels, not bytes.
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// The rectangle `area` (inside `view`) as a view of its own, on the same pixels.
inline PixelView partOf(const PixelView& view, Rect area) {
    return {view.pixels + static_cast<std::ptrdiff_t>(area.top) * view.stride + area.left, area.width(),
            area.height(), view.stride};
}

// An owned picture with alpha: 0xAARRGGBB, width * height pixels.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    bool operator==(const Image&) const = default;
};

enum class WindowKind {
    Normal,  // a top-level window managed by the window manager
    Popup,   // an override-redirect window (menus, tooltips): never managed, never focused
    Hidden,  // never shown; receives cross-process messages
};

enum class Cursor { Arrow, Cross };

struct WindowSpec {
    WindowKind kind = WindowKind::Normal;
    std::string title;        // UTF-8
    Rect bounds;              // screen coordinates
    bool stayOnTop = false;   // above ordinary windows
    bool taskbar = false;     // has a taskbar entry
    bool takesFocus = false;  // false: never focused by the window manager (input hint off)
    // The window this one belongs to (a dialog's main window), 0 for none: the desktop treats it
    // as part of that window (transient for it), never as a window of its own.
    WindowId owner = 0;
};

enum class MouseAction { Press, Release, Move };
enum class MouseButton { None, Left, Right, Middle };

// Mouse input in root (screen) coordinates; the toolkit computes window-relative positions from
// where it knows its windows to be, which the origin corrects when a belief of its own is stale.
struct MouseEvent {
    MouseAction action = MouseAction::Move;
    MouseButton button = MouseButton::None;
    Point root;
    Millis time = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
    // Buttons held after the event (left 1, right 2, middle 4).
    unsigned buttonsHeld = 0;
    // Where the window's top-left corner really was at that instant, as the display server says
    // (the root position minus the position on the window); none when the event was reported
    // on another window (a grab's).
    std::optional<Point> origin;
};

// The bit of `button` in MouseEvent::buttonsHeld; 0 for none.
constexpr unsigned buttonBit(MouseButton button) {
    switch (button) {
    case MouseButton::Left: return 1;
    case MouseButton::Right: return 2;
    case MouseButton::Middle: return 4;
    case MouseButton::None: break;
    }
    return 0;
}

// Virtual key codes as Windows numbers them (VK_TAB 9, VK_RETURN 13, VK_SPACE 32, ...).
struct KeyEvent {
    bool down = true;
    unsigned virtualKey = 0;
    bool shift = false;
};

// Mouse actions on a tray icon; the toolkit turns presses into double clicks itself.
struct TrayMouseEvent {
    MouseAction action = MouseAction::Press;
    MouseButton button = MouseButton::Left;
    Point root;
    Millis time = 0;
};

// A row of the menu a tray icon opens, for hosts that draw an icon's menu themselves.
struct TrayMenuItem {
    std::uint32_t id = 0;  // never 0; reported back when the row is chosen
    std::string label;     // UTF-8, as shown
    bool enabled = true;
    bool visible = true;
    bool separator = false;
    bool operator==(const TrayMenuItem&) const = default;
};

struct TrayIconSpec {
    Image icon;                      // any size; the backend scales it to what the tray gives
    std::string tip;                 // UTF-8, shown on hover
    std::vector<TrayMenuItem> menu;  // empty: the icon has no menu of its own
    double scale = 1;                // the display's scale: the icon's own windows are this many times larger
    // The tip as the toolkit draws it at that scale, shown as it stands; none: the backend shows
    // `tip` in a font of its own. A drawn tip is replaced, never changed, so the caller and the
    // backend share one copy of it.
    std::shared_ptr<const Image> tipPicture;
};

// The toolkit's input calls. A backend calls these from inside Backend::waitEvents only.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void inputMouse(WindowId window, const MouseEvent& event) = 0;
    virtual void inputKey(WindowId window, const KeyEvent& event) = 0;
    virtual void inputFocus(WindowId window, bool focused) = 0;
    // Part of a window must be presented again.
    virtual void inputExpose(WindowId window, Rect area) = 0;
    // A message from another process (a broadcast of a registered message).
    virtual void inputMessage(WindowId window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) = 0;
    virtual void inputTray(TrayId icon, const TrayMouseEvent& event) = 0;
    // The user chose the row `item` of the menu the tray host drew for the icon.
    virtual void inputTrayMenu(TrayId icon, std::uint32_t item) = 0;
    // The window manager asks the window to close (its close button or a close shortcut).
    virtual void inputCloseRequest(WindowId window) = 0;
    // Where the window really is now (screen coordinates), when that differs from what the
    // program asked for: a move or resize by the window manager or the user through it. The
    // answers to the program's own requests settle here too, once they stop lagging behind.
    virtual void inputBounds(WindowId window, Rect bounds) = 0;
    // The desktop's monitors changed while running (a screen resized, a monitor added, removed or
    // moved): a window may now be where no monitor shows it.
    virtual void inputMonitorsChanged() = 0;
    // The desktop's density (dotsPerInch) may have changed while running: the windows may have to
    // take a new scale.
    virtual void inputDensityChanged() = 0;
    // The display connection is gone; the program should end.
    virtual void inputDisplayLost() = 0;
    // The session asks the program to end (a log-out, Ctrl-C, a closed terminal): it should end
    // as the user would end it, keeping what it must keep.
    virtual void inputEndSession() = 0;
};

enum class WaitResult {
    Events,       // one or more events were delivered
    Timeout,      // the deadline passed
    Idle,         // nothing can ever arrive (headless, no scripted input, no deadline)
    DisplayLost,  // the connection is gone
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual void setEventSink(EventSink* sink) = 0;
    virtual std::string name() const = 0;

    // Windows.
    virtual WindowId createWindow(const WindowSpec& spec) = 0;
    virtual void destroyWindow(WindowId window) = 0;
    virtual void setTitle(WindowId window, std::string_view title) = 0;
    virtual void setBounds(WindowId window, Rect bounds) = 0;
    virtual void setStayOnTop(WindowId window, bool stayOnTop) = 0;
    virtual void setTaskbar(WindowId window, bool taskbar) = 0;
    // The picture taskbars and window switchers show for the window; an empty one removes it.
    virtual void setIcon(WindowId window, const Image& icon) = 0;
    // Maps the window; with activate it takes the keyboard focus, without it never does.
    virtual void show(WindowId window, bool activate) = 0;
    virtual void hide(WindowId window) = 0;
    // To the top of its band (stay-on-top or ordinary); never takes the keyboard focus.
    virtual void raise(WindowId window) = 0;
    // Asks for the keyboard focus and the top of the stack (a foreground request).
    virtual void activate(WindowId window) = 0;
    virtual void setCursor(WindowId window, Cursor cursor) = 0;
    // Shows part of the window's content. The content is `frame` pixels large; `pixels` are the new
    // contents of its rectangle `area` (area.width() x area.height()). The backend keeps the whole
    // content: what was not given anew stays as it was last presented.
    virtual void present(WindowId window, Size frame, Rect area, const PixelView& pixels) = 0;
    // The window's content as presented so far; empty before the first present.
    virtual PixelView presented(WindowId window) const = 0;
    // Grabs the pointer for a popup: every mouse event goes to `window` until released.
    virtual bool grabPointer(WindowId window) = 0;
    virtual void releasePointer() = 0;
    // Sends every key to `window` (an open menu) until released; false when refused.
    virtual bool grabKeyboard(WindowId window) = 0;
    virtual void releaseKeyboard() = 0;

    // The desktop.
    virtual Point pointerPosition() = 0;
    virtual Size screenSize() = 0;
    // The monitors the display server reports, the primary one first, each with its work area;
    // the whole screen as one monitor where the server names none.
    virtual std::vector<Monitor> monitors() = 0;
    virtual int doubleClickTime() = 0;  // milliseconds
    // The density the desktop sets for its text (Xft.dpi), 0 when it sets none.
    virtual int dotsPerInch() = 0;

    // Between processes.
    // The same name gives the same number in every process on the display; never below 0xC000.
    virtual std::uint32_t registerMessage(std::string_view name) = 0;
    // Posts the message to every top-level window on the display except this process's own.
    virtual void broadcastMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;

    // The notification area. A tray icon is shown in the desktop's tray when one runs, else in a
    // small stand-alone window of its own.
    virtual TrayId addTrayIcon(const TrayIconSpec& spec) = 0;
    virtual void modifyTrayIcon(TrayId icon, const TrayIconSpec& spec) = 0;
    virtual void removeTrayIcon(TrayId icon) = 0;

    // Time and the event loop.
    virtual Millis now() = 0;
    // Delivers pending events to the sink, waiting for some until the deadline (none: forever).
    virtual WaitResult waitEvents(std::optional<Millis> deadline) = 0;
    // Makes a waitEvents in progress, or the next one, return at once.
    virtual void wake() = 0;
};

// The backend chosen at start. Tests install a headless one.
Backend& currentBackend();
void installBackend(std::unique_ptr<Backend> backend);
bool hasBackend();

}  // namespace quorvel::backend

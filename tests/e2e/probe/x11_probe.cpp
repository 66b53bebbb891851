// A small program on the X11 backend alone, for the end-to-end tests until the real program
// exists: the main window's look and gestures, a tray icon with a one-item popup menu, the
// activation broadcast. It prints one line per observable event on stdout.
//   x11_probe             run
//   x11_probe --broadcast send the activation message to the running instance and end
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend/x11/X11Backend.h"
#include "tests/e2e/probe/ProbeTrace.h"

using namespace quorvel::backend;

namespace {

// Runs the X11 backend in one of three modes chosen in main: the probe itself, --broadcast, which
// sends the activation message and ends, and --plain, which shows an ordinary window over the
// probe's. Probe owns its windows and is also the backend's event sink: run creates everything and
// then loops on waitEvents, while the input callbacks change the shared state and set done_ to end
// the loop. The main window is drawn into a Frame kept in memory, from which exposed areas are
// presented again. bounds_ tracks its place and turns root positions into window coordinates.
constexpr Rect kMainBounds{349, 107, 349 + 140, 107 + 120};
constexpr Rect kCloseButton{122, 2, 138, 16};  // "X", window coordinates
constexpr Rect kGaugeArea{5, 40, 135, 60};     // a 130x20 gauge
constexpr int kMenuWidth = 90;
constexpr int kMenuItemHeight = 20;
constexpr std::uint32_t kGreen = 0x008000, kLime = 0x00FF00, kSilver = 0xC0C0C0, kNavy = 0x000080;
constexpr unsigned kWmLButtonDown = 0x0201, kWmLButtonUp = 0x0202, kWmRButtonDown = 0x0204;
// Serves as window title and as message name: the --broadcast process and the running probe must
// register the same string for inputMessage to match.
constexpr const char* kInstanceName = "Quorvel by Orvanek";
constexpr Millis kRaiseInterval = 500;

// Right and bottom are exclusive: for kCloseButton, x runs from 122 to 137.
bool inside(Rect r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

struct Frame {
    int width, height;
    std::vector<std::uint32_t> pixels;
    Frame(int w, int h, std::uint32_t colour)
        : width(w), height(h), pixels(static_cast<std::size_t>(w * h), colour) {}
    // Nothing is clipped, so the rectangle must lie within the frame; an empty one writes nothing.
    void fill(Rect r, std::uint32_t colour) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels[static_cast<std::size_t>(y * width + x)] = colour;
    }
    PixelView view() const { return {pixels.data(), width, height, width}; }
    Rect all() const { return {0, 0, width, height}; }
    // Presents `area` of the frame on `window`.
    void presentOn(Backend& backend, WindowId window, Rect area) const {
        backend.present(window, {width, height}, area, partOf(view(), area));
    }
};

Image trayPicture() {
    // A navy disc with soft edges on transparency: shows the scaling and the blending.
    Image image{32, 32, std::vector<std::uint32_t>(32 * 32, 0)};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The centre lies between pixels 15 and 16, which keeps the disc symmetric. In column
            // 15, row 2 gives 0.25 + 182.25 = 182.5, below 196, so opaque; row 1 gives 210.5,
            // below 256, so half transparent; the corner's 480.5 leaves the pixel at 0.
            const double dx = x - 15.5, dy = y - 15.5, d = dx * dx + dy * dy;
            if (d < 14 * 14)
                image.argb[static_cast<std::size_t>(y * 32 + x)] = 0xFF000080;
            else if (d < 16 * 16)
                image.argb[static_cast<std::size_t>(y * 32 + x)] = 0x80000080;
        }
    }
    return image;
}

class Probe final : public EventSink {
public:
    explicit Probe(Backend& b) : backend_(b), frame_(kMainBounds.width(), kMainBounds.height(), kGreen) {}

    int run() {
        activation_ = backend_.registerMessage(kInstanceName);
        hidden_ =
            backend_.createWindow({WindowKind::Hidden, kInstanceName, {0, 0, 1, 1}, false, false, false});
        main_ = backend_.createWindow({WindowKind::Normal, kInstanceName, kMainBounds, true, false, false});
        // Set before the event loop starts, because inputMouse subtracts it from each root
        // position.
        bounds_ = kMainBounds;
        paintMain();
        backend_.show(main_, false);
        tray_ = backend_.addTrayIcon({trayPicture(), "Quorvel probe", {}, 1, {}});
        trace("ready");
        // Like the program's refresh tick: the window goes back to the top of its band twice a
        // second, which must never take the focus.
        Millis nextRaise = backend_.now() + kRaiseInterval;
        while (!done_) {
            const auto result = backend_.waitEvents(nextRaise);
            if (result == WaitResult::DisplayLost) return 0;
            // The clock decides, since waitEvents may also return before the deadline. The next
            // deadline counts from now: waking at 1730 for 1500 sets 2230, so a delay causes no
            // burst of raises.
            if (backend_.now() >= nextRaise) {
                backend_.raise(main_);
                nextRaise = backend_.now() + kRaiseInterval;
            }
        }
        backend_.removeTrayIcon(tray_);
        return 0;
    }

    // A press records what began in closePressed_, dragging_, drag_ and lastPress_, and later
    // moves and releases read it. Popup events branch off first, as popupMouse works in root
    // coordinates.
    void inputMouse(WindowId window, const MouseEvent& e) override {
        if (window == popup_) return popupMouse(e);
        if (window != main_) return;
        const Point local{e.root.x - bounds_.left, e.root.y - bounds_.top};
        if (e.action == MouseAction::Press) {
            trace("press %s %d %d", buttonName(e.button), e.root.x, e.root.y);
            if (e.button != MouseButton::Left) return;
            // Returning here keeps a press on the close button from starting a drag or counting
            // towards a double click.
            if (inside(kCloseButton, local)) {
                closePressed_ = true;
                return;
            }
            // The second press must come within the double-click time and at most 4 pixels away on
            // each axis: after (400, 115), one at (404, 111) pairs and one at (405, 115) does not,
            // but becomes the first of a new pair.
            if (lastPress_ && e.time - lastPress_->time <= backend_.doubleClickTime() &&
                std::abs(e.root.x - lastPress_->root.x) <= 4 &&
                std::abs(e.root.y - lastPress_->root.y) <= 4) {
                // Forgetting the press keeps a third quick one from pairing with the second.
                lastPress_.reset();
                trace("dblclick");
                titleLime_ = !titleLime_;
                paintMain();
            } else {
                lastPress_ = e;
            }
            dragging_ = true;
            drag_ = local;
        } else if (e.action == MouseAction::Release) {
            trace("release %s", buttonName(e.button));
            if (e.button != MouseButton::Left) return;
            dragging_ = false;
            // Press and release must both fall on the button; sliding off before letting go
            // cancels.
            if (closePressed_ && inside(kCloseButton, local)) {
                trace("click Panel3");
                done_ = true;
            }
            closePressed_ = false;
        } else if (dragging_) {
            // The grabbed point stays under the pointer: left += x - DragX, then top likewise.
            Rect moved = bounds_;
            // Pressed at root x 400 with left at 349, drag_.x is 51. A move to 410 gives local.x
            // 61 and left 359; as bounds_ is updated at once, 410 - 359 is 51 again for the next
            // move. Opposite edges shift equally, so the size holds.
            moved.left += local.x - drag_.x;
            moved.right += local.x - drag_.x;
            moved.top += local.y - drag_.y;
            moved.bottom += local.y - drag_.y;
            bounds_ = moved;
            backend_.setBounds(main_, bounds_);
        }
    }

    void inputTray(TrayId, const TrayMouseEvent& e) override {
        if (e.action == MouseAction::Move) return;
        if (e.action == MouseAction::Press && e.button == MouseButton::Left)
            trace("tray 0x%04x", kWmLButtonDown);
        if (e.action == MouseAction::Release && e.button == MouseButton::Left)
            trace("tray 0x%04x", kWmLButtonUp);
        if (e.action == MouseAction::Press && e.button == MouseButton::Right) {
            trace("tray 0x%04x", kWmRButtonDown);
            openPopup(backend_.pointerPosition());
        }
    }

    void inputTrayMenu(TrayId, std::uint32_t item) override { trace("tray menu %u", item); }

    void inputMessage(WindowId window, std::uint32_t message, std::uintptr_t, std::intptr_t) override {
        // Checking the window as well means the broadcast is acted on through the hidden window
        // alone, even if it reaches main_ too.
        if (window != hidden_ || message != activation_) return;
        trace("broadcast received");
        backend_.activate(main_);
    }

    // The main window gets back just the exposed part of its stored frame; the popup keeps no
    // frame and is drawn anew as a whole.
    void inputExpose(WindowId window, Rect area) override {
        if (window == main_) frame_.presentOn(backend_, main_, area);
        if (window == popup_) paintPopup();
    }
    void inputKey(WindowId, const KeyEvent& e) override {
        trace("key %u %s", e.virtualKey, e.down ? "down" : "up");
    }
    void inputFocus(WindowId window, bool focused) override {
        if (window == main_) trace("focus %s", focused ? "in" : "out");
    }
    void inputCloseRequest(WindowId) override { trace("close request"); }
    void inputBounds(WindowId window, Rect bounds) override {
        if (window == main_) bounds_ = bounds;
    }
    void inputMonitorsChanged() override { trace("monitors changed"); }
    void inputDensityChanged() override { trace("density changed"); }
    void inputDisplayLost() override { trace("display lost"); }
    void inputEndSession() override {
        trace("end session");
        done_ = true;
    }

private:
    static const char* buttonName(MouseButton b) {
        return b == MouseButton::Left ? "left" : b == MouseButton::Right ? "right" : "middle";
    }

    // The title strip must be filled before the close button, which lies inside it; the other
    // order would cover the button.
    void paintMain() {
        frame_.fill({0, 0, frame_.width, 18}, titleLime_ ? kLime : kGreen);
        frame_.fill(kCloseButton, kSilver);
        frame_.fill(kGaugeArea, kLime);
        frame_.presentOn(backend_, main_, frame_.all());
    }

    // At the pointer, flipped to the other side where the screen ends, as menus open.
    void openPopup(Point at) {
        // A right click while the menu is open is ignored, so popup_ never loses track of an open
        // window.
        if (popup_) return;
        const Size screen = backend_.screenSize();
        // An exact fit stays in place: on a screen 1024 wide, x 934 opens at 934, while x 1000
        // flips to 910.
        const int left = at.x + kMenuWidth <= screen.width ? at.x : at.x - kMenuWidth;
        const int top = at.y + kMenuItemHeight <= screen.height ? at.y : at.y - kMenuItemHeight;
        popupBounds_ = {left, top, left + kMenuWidth, top + kMenuItemHeight};
        popup_ = backend_.createWindow({WindowKind::Popup, "menu", popupBounds_, true, false, false});
        backend_.show(popup_, false);
        paintPopup();
        // X11 grants a pointer grab only on a viewable window, hence after show. The grab is what
        // brings presses outside the menu to popupMouse; a refusal is reported as "nograb".
        const bool grabbed = backend_.grabPointer(popup_);
        trace("popup %d %d at %d %d%s", at.x, at.y, left, top, grabbed ? "" : " nograb");
    }

    void paintPopup() {
        Frame menu(kMenuWidth, kMenuItemHeight, kSilver);
        menu.fill({4, 8, kMenuWidth - 4, 12}, kNavy);  // stands for the caption
        menu.presentOn(backend_, popup_, menu.all());
    }

    // Any button pressed outside dismisses the menu, but only a left release over it picks the
    // item, so the release of the right button that opened it does nothing.
    void popupMouse(const MouseEvent& e) {
        const bool over = inside(popupBounds_, e.root);
        if (e.action == MouseAction::Press && !over) {
            closePopup();
            trace("popup closed");
        } else if (e.action == MouseAction::Release && e.button == MouseButton::Left && over) {
            closePopup();
            trace("menu CLOSE1");
            done_ = true;
        }
    }

    // Zeroing popup_ is what allows openPopup to open a menu again.
    void closePopup() {
        backend_.releasePointer();
        backend_.destroyWindow(popup_);
        popup_ = 0;
    }

    Backend& backend_;
    Frame frame_;
    WindowId main_ = 0, hidden_ = 0, popup_ = 0;
    TrayId tray_ = 0;
    std::uint32_t activation_ = 0;
    Rect bounds_, popupBounds_;
    bool dragging_ = false, closePressed_ = false, titleLime_ = false, done_ = false;
    Point drag_;
    std::optional<MouseEvent> lastPress_;
};

// Ends the plain window's loop when the session ends; everything else it ignores.
class SessionEndSink final : public EventSink {
public:
    bool ended = false;
    void inputMouse(WindowId, const MouseEvent&) override {}
    void inputKey(WindowId, const KeyEvent&) override {}
    void inputFocus(WindowId, bool) override {}
    void inputExpose(WindowId, Rect) override {}
    void inputMessage(WindowId, std::uint32_t, std::uintptr_t, std::intptr_t) override {}
    void inputTray(TrayId, const TrayMouseEvent&) override {}
    void inputTrayMenu(TrayId, std::uint32_t) override {}
    void inputCloseRequest(WindowId) override {}
    void inputBounds(WindowId, Rect) override {}
    void inputMonitorsChanged() override {}
    void inputDensityChanged() override {}
    void inputDisplayLost() override {}
    void inputEndSession() override { ended = true; }
};

// An ordinary focusable window of another program, over the probe's main window.
int plainWindow(Backend& backend) {
    SessionEndSink sink;
    backend.setEventSink(&sink);
    const Rect bounds{300, 80, 600, 300};
    const WindowId window = backend.createWindow({WindowKind::Normal, "Other", bounds, false, true, true});
    Frame frame(bounds.width(), bounds.height(), 0xFFFFFF);
    backend.show(window, true);
    frame.presentOn(backend, window, frame.all());
    trace("ready");
    // Without a deadline this sleeps until something happens. The sink ignores exposes, so the
    // whole frame is presented after each wake instead.
    while (!sink.ended && backend.waitEvents(std::nullopt) != WaitResult::DisplayLost) {
        frame.presentOn(backend, window, frame.all());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        auto backend = createX11Backend();
        if (argc > 1 && std::strcmp(argv[1], "--broadcast") == 0) {
            backend->broadcastMessage(backend->registerMessage(kInstanceName), 0, 0);
            return 0;
        }
        if (argc > 1 && std::strcmp(argv[1], "--plain") == 0) return plainWindow(*backend);
        Probe probe(*backend);
        backend->setEventSink(&probe);
        return probe.run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

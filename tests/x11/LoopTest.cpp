// The backend's loop and desktop queries against a private Xvfb server without a window manager.
// GoogleTest before Xlib: X.h defines None as a macro.
#include <gtest/gtest.h>

#include "platform/backend/x11/X11Backend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "XvfbServer.h"

namespace quorvel::backend {
namespace {

// Runs the X11 backend against a private X server and checks what it reports through its event
// sink. The sink keeps exposes and moves in order of arrival, counts monitor, density, loss and
// session-end reports, and drops the rest. A test causes something, then calls waitEvents until
// the record it wants has grown or a deadline has passed, because reports arrive only while the
// loop is being run. Other programs, such as a settings daemon, are played by separate Xlib
// connections, which call XSync so that the server has handled their requests before the backend
// looks.
struct RecordingSink final : EventSink {
    void inputMouse(WindowId, const MouseEvent&) override {}
    void inputKey(WindowId, const KeyEvent&) override {}
    void inputFocus(WindowId, bool) override {}
    void inputExpose(WindowId window, Rect area) override { exposed.emplace_back(window, area); }
    void inputMessage(WindowId, std::uint32_t, std::uintptr_t, std::intptr_t) override {}
    void inputTray(TrayId, const TrayMouseEvent&) override {}
    void inputTrayMenu(TrayId, std::uint32_t) override {}
    void inputCloseRequest(WindowId) override {}
    void inputBounds(WindowId window, Rect bounds) override { moved.emplace_back(window, bounds); }
    void inputMonitorsChanged() override { ++monitorChanges; }
    void inputDensityChanged() override { ++densityChanges; }
    void inputDisplayLost() override { ++lost; }
    void inputEndSession() override { ++endings; }
    std::vector<std::pair<WindowId, Rect>> exposed;
    std::vector<std::pair<WindowId, Rect>> moved;
    int monitorChanges = 0;
    int densityChanges = 0;
    int lost = 0;
    int endings = 0;
};

class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, so no test meets the null backend_.
        if (!server_.available()) GTEST_SKIP() << "Xvfb is not installed";
        backend_ = createX11Backend(server_.name().c_str());
        backend_->setEventSink(&sink_);
    }

    // Declared before backend_ and therefore destroyed after it, so the backend can close its
    // connection while the server still runs.
    XvfbServer server_;
    std::unique_ptr<Backend> backend_;
    RecordingSink sink_;
};

TEST_F(LoopTest, TimesOutWithNothingToDoAndWakesOnRequest) {
    // The deadline is a point on the backend's own clock, not a duration.
    EXPECT_EQ(backend_->waitEvents(backend_->now() + 30), WaitResult::Timeout);
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        backend_->wake();
    });
    // Without a deadline only an event or wake() can end this wait. The other thread's 50 ms delay
    // gives this one time to be inside it.
    EXPECT_EQ(backend_->waitEvents(std::nullopt), WaitResult::Events);
    waker.join();
}

// TERM, INT and HUP do not end the process: each arrives in the loop as the session's end, and
// once the backend is gone they are no longer held back.
TEST_F(LoopTest, EndingSignalsArriveAsTheEndOfTheSession) {
    for (const int ending : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(ending);
        const int before = sink_.endings;
        // Sent to this very process: a signal that the backend did not take over would end the
        // test program by its default action.
        ASSERT_EQ(::kill(::getpid(), ending), 0);
        const Millis deadline = backend_->now() + 5000;
        // Stops as soon as the count grows; a timeout or a lost display ends it too, and the check
        // below then fails instead of hanging.
        while (sink_.endings == before && backend_->waitEvents(deadline) == WaitResult::Events) {}
        EXPECT_EQ(sink_.endings, before + 1);
    }
    backend_.reset();
    sigset_t blocked;
    // With a null new set the call changes nothing and only fetches this thread's signal mask.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &blocked), 0);
    for (const int ending : {SIGTERM, SIGINT, SIGHUP}) EXPECT_FALSE(sigismember(&blocked, ending)) << ending;
}

TEST_F(LoopTest, ShowingAPopupAsksForItsContent) {
    const Rect bounds{40, 30, 140, 50};
    const WindowId popup = backend_->createWindow({WindowKind::Popup, "menu", bounds, true, false, false});
    backend_->show(popup, false);
    const Millis deadline = backend_->now() + 2000;
    while (sink_.exposed.empty() && backend_->waitEvents(deadline) == WaitResult::Events) {}
    ASSERT_FALSE(sink_.exposed.empty());
    EXPECT_EQ(sink_.exposed.front().first, popup);
    // The popup is 100 by 20 at (40, 30). An area given in screen coordinates would reach to 140
    // and 50 and fail the limits below.
    const Rect area = sink_.exposed.front().second;
    EXPECT_TRUE(area.left >= 0 && area.top >= 0 && area.right <= 100 && area.bottom <= 20)
        << "window coordinates";
}

// The top-level window of another connection with this title.
Window FindByTitle(Display* display, const char* title) {
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = None;
    // Lists only the root's direct children. That suffices here because no window manager runs
    // that could put a window inside a frame of its own.
    XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &children, &count);
    for (unsigned i = 0; i < count && found == None; ++i) {
        char* name = nullptr;
        // Windows without a name are passed over. The name belongs to the caller and is freed
        // whether it matches or not; a match ends the loop through its condition, so the child
        // list is still freed.
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name) == title) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

// Its own moves are no news to the program; a move by another client is, and so is a window
// manager's synthetic notification.
TEST_F(LoopTest, MovesBySomeoneElseAreReported) {
    const WindowId window =
        backend_->createWindow({WindowKind::Normal, "moved", {40, 30, 140, 80}, true, false, false});
    backend_->show(window, false);
    backend_->setBounds(window, {60, 50, 160, 100});
    // Takes the total number of moves to wait for, not the number of new ones, and gives up after
    // a second.
    const auto pump = [this](std::size_t until) {
        const Millis deadline = backend_->now() + 1000;
        while (sink_.moved.size() < until && backend_->waitEvents(deadline) == WaitResult::Events) {}
    };
    // No report is expected, so this runs for the full second and gives the backend time to see
    // the results of its own show and move.
    pump(1);
    EXPECT_TRUE(sink_.moved.empty());

    Display* other = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(other, nullptr);
    const Window xid = FindByTitle(other, "moved");
    ASSERT_NE(xid, 0u);
    // Only the position changes; the size stays 100 by 50, hence the right and bottom edges of 400
    // and 250 expected below.
    XMoveWindow(other, xid, 300, 200);
    XSync(other, False);
    pump(1);
    ASSERT_EQ(sink_.moved.size(), 1u);
    EXPECT_EQ(sink_.moved[0].first, window);
    EXPECT_EQ(sink_.moved[0].second, (Rect{300, 200, 400, 250}));

    // A window manager tells a client its place on the screen with such a sent event. The window
    // itself does not move, so the new bounds can come only from the event's fields.
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = xid;
    event.xconfigure.window = xid;
    event.xconfigure.x = 500;
    event.xconfigure.y = 400;
    event.xconfigure.width = 100;
    event.xconfigure.height = 50;
    XSendEvent(other, xid, False, StructureNotifyMask, &event);
    XSync(other, False);
    pump(2);
    ASSERT_EQ(sink_.moved.size(), 2u);
    EXPECT_EQ(sink_.moved[1].second, (Rect{500, 400, 600, 450}));
    XCloseDisplay(other);
}

TEST_F(LoopTest, RegisteredMessagesAreTheSameInEveryConnection) {
    auto other = createX11Backend(server_.name().c_str());
    const std::uint32_t first = backend_->registerMessage("Quorvel by Orvanek");
    // Windows numbers its registered messages from 0xC000 up, and the backend keeps to that range.
    EXPECT_GE(first, 0xC000u);
    EXPECT_EQ(other->registerMessage("Quorvel by Orvanek"), first);
    EXPECT_NE(backend_->registerMessage("DOZ.TrayNotifyIconMsg"), first);
}

TEST_F(LoopTest, DoubleClickTimeComesFromTheSettingsDaemon) {
    EXPECT_EQ(backend_->doubleClickTime(), 500) << "no daemon runs";

    // A stand-in daemon: owns _XSETTINGS_S0 and publishes Net/DoubleClickTime = 400.
    Display* daemon = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(daemon, nullptr);
    // Never shown; it exists to carry the settings property and to own the selection.
    const Window owner = XCreateSimpleWindow(daemon, DefaultRootWindow(daemon), 0, 0, 1, 1, 0, 0, 0);
    const std::string name = "Net/DoubleClickTime";
    std::string data = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};  // little endian, serial 1, one setting
    // An entry starts with its type, 0 for an integer, a filler byte and the name's length in two
    // bytes, low byte first.
    data += {0, 0, static_cast<char>(name.size()), 0};
    data += name;
    // Pads the name to a multiple of four: 19 characters need (4 - 3) % 4 = 1 byte. The outer
    // remainder turns 4 into 0 for a name that already fits.
    data.append((4 - name.size() % 4) % 4, '\0');
    // Four bytes for the serial of the last change, then the value in four bytes: 400 is 0x190, so
    // 0x90 and 0x01 come first.
    data += {0, 0, 0, 0, static_cast<char>(400 & 0xFF), static_cast<char>(400 >> 8), 0, 0};
    const Atom settings = XInternAtom(daemon, "_XSETTINGS_SETTINGS", False);
    XChangeProperty(daemon, owner, settings, settings, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    // The property is written before the selection is taken, so whoever finds the owner also finds
    // its settings.
    XSetSelectionOwner(daemon, XInternAtom(daemon, "_XSETTINGS_S0", False), owner, CurrentTime);
    XSync(daemon, False);

    EXPECT_EQ(backend_->doubleClickTime(), 400);
    // Closing the connection destroys the owner window, and the server then clears the selection.
    XCloseDisplay(daemon);
    EXPECT_EQ(backend_->doubleClickTime(), 500) << "the daemon has gone";
}

// A settings daemon that comes after the program (announcing itself with MANAGER), changes Xft/DPI
// and goes: each step is reported as it happens, and the density read then is the new one.
TEST_F(LoopTest, TheSettingsDaemonsDensityIsFollowedWhileRunning) {
    EXPECT_EQ(backend_->dotsPerInch(), 0) << "no daemon runs";
    Display* daemon = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(daemon, nullptr);
    const Window root = DefaultRootWindow(daemon);
    const Window owner = XCreateSimpleWindow(daemon, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom settings = XInternAtom(daemon, "_XSETTINGS_SETTINGS", False);
    const Atom selection = XInternAtom(daemon, "_XSETTINGS_S0", False);
    // Xft/DPI in 1024ths of a dot per inch, little endian, one setting.
    const auto publish = [&](int dpi) {
        const std::string name = "Xft/DPI";
        std::string data = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        data += {0, 0, static_cast<char>(name.size()), 0};
        data += name;
        data.append((4 - name.size() % 4) % 4, '\0');
        // For 96 this is 98304, or 0x18000, which the loop below writes as the bytes 00 80 01 00.
        const std::uint32_t value = static_cast<std::uint32_t>(dpi) * 1024;
        data += {0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) data += static_cast<char>((value >> (8 * i)) & 0xFF);
        XChangeProperty(daemon, owner, settings, settings, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
        XSync(daemon, False);
    };
    // Waits (bounded) for the next report.
    const auto reported = [&] {
        // Taken after the change was published, which works because the count does not move until
        // waitEvents runs. The loop goes by the clock and ignores waitEvents' result, so other
        // events do not end it early.
        const int before = sink_.densityChanges;
        const Millis deadline = backend_->now() + 3000;
        while (sink_.densityChanges == before && backend_->now() < deadline) backend_->waitEvents(deadline);
        return sink_.densityChanges > before;
    };

    publish(96);
    XSetSelectionOwner(daemon, selection, owner, CurrentTime);
    // The announcement a new selection owner makes by convention: a client message to the root
    // window with a time, the selection and the owner window. It comes last, when both property
    // and selection are in place.
    XEvent manager{};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = root;
    manager.xclient.message_type = XInternAtom(daemon, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = static_cast<long>(selection);
    manager.xclient.data.l[2] = static_cast<long>(owner);
    XSendEvent(daemon, root, False, StructureNotifyMask, &manager);
    XSync(daemon, False);
    ASSERT_TRUE(reported()) << "the daemon's arrival";
    EXPECT_EQ(backend_->dotsPerInch(), 96);

    // No new announcement follows this change or the next; the replaced property alone must be
    // noticed.
    publish(192);
    ASSERT_TRUE(reported()) << "Xft/DPI 192";
    EXPECT_EQ(backend_->dotsPerInch(), 192);
    publish(144);
    ASSERT_TRUE(reported()) << "Xft/DPI 144";
    EXPECT_EQ(backend_->dotsPerInch(), 144);

    XCloseDisplay(daemon);
    ASSERT_TRUE(reported()) << "the daemon's end";
    EXPECT_EQ(backend_->dotsPerInch(), 0);
}

// What a window shows is kept while it is on the screen only: a closed dialog holds no copy of
// itself, and what is painted while it is hidden is painted again when it is shown.
TEST_F(LoopTest, AHiddenWindowKeepsNoCopyOfItsContent) {
    const WindowId window =
        backend_->createWindow({WindowKind::Normal, "Quorvel", {0, 0, 50, 40}, true, false, false});
    std::vector<std::uint32_t> pixels(50 * 40, 0x00FF00);
    const auto present = [&] {
        backend_->present(window, {50, 40}, {0, 0, 50, 40}, {pixels.data(), 50, 40, 50});
    };
    present();
    EXPECT_EQ(backend_->presented(window).pixels, nullptr) << "not shown yet";
    backend_->show(window, false);
    present();
    const PixelView shown = backend_->presented(window);
    ASSERT_NE(shown.pixels, nullptr);
    EXPECT_EQ(shown.width, 50);
    // Index 49 + 39 * 50 = 1999 is the last of the 2000 pixels, so the copy must reach the bottom
    // right corner.
    EXPECT_EQ(shown.pixels[49 * 1 + 39 * 50], 0x00FF00u);
    backend_->hide(window);
    EXPECT_EQ(backend_->presented(window).pixels, nullptr);
    present();
    EXPECT_EQ(backend_->presented(window).pixels, nullptr) << "hidden";
    backend_->destroyWindow(window);
}

TEST_F(LoopTest, LosingTheServerIsReportedOnceAndNothingBreaksAfterwards) {
    const WindowId window =
        backend_->createWindow({WindowKind::Normal, "Quorvel", {0, 0, 50, 50}, true, false, false});
    backend_->show(window, false);
    server_.kill();

    EXPECT_EQ(backend_->waitEvents(backend_->now() + 5000), WaitResult::DisplayLost);
    EXPECT_EQ(sink_.lost, 1);
    // Has no deadline, so it would hang if the backend did not remember the loss; the sink must
    // not be told a second time.
    EXPECT_EQ(backend_->waitEvents(std::nullopt), WaitResult::DisplayLost);
    EXPECT_EQ(sink_.lost, 1);

    // The program may still tidy up on its way out.
    std::vector<std::uint32_t> pixels(50 * 50, 0);
    backend_->present(window, {50, 50}, {0, 0, 50, 50}, {pixels.data(), 50, 50, 50});
    backend_->hide(window);
    backend_->destroyWindow(window);
    // Window id 0 means that no window was made.
    EXPECT_EQ(backend_->createWindow({WindowKind::Hidden, "h", {}, false, false, false}), 0u);
}

}  // namespace
}  // namespace quorvel::backend

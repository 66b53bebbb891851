// The virtual clock, waitEvents and where scripted input is delivered.
#include "platform/backend/headless/HeadlessBackend.h"
#include "tests/headless/RecordingSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace quorvel::backend;
using namespace quorvel::backend::headless;
using quorvel::testing::RecordingSink;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr Millis kStart = HeadlessBackend::kStartTime;

// Windows are numbered from 1 in the order a test creates them, and these numbers appear in the
// expected log lines. Mouse positions there are screen coordinates, not relative to the window.
class HeadlessEvents : public ::testing::Test {
protected:
    HeadlessBackend desktop;
    RecordingSink sink;

    void SetUp() override { desktop.setEventSink(&sink); }

    // takesFocus only allows the window to have the focus; showing it does not give it. A test
    // calls activate or presses a button in it for that.
    WindowId shown(Rect bounds, bool takesFocus = false, WindowKind kind = WindowKind::Normal) {
        WindowSpec spec;
        spec.kind = kind;
        spec.bounds = bounds;
        spec.takesFocus = takesFocus;
        const WindowId id = desktop.createWindow(spec);
        desktop.show(id, false);
        return id;
    }

    // Runs the loop until nothing more can arrive, as a test's "let everything happen".
    std::vector<std::string> drain() {
        // Without a deadline the clock jumps ahead to input that is due later, such as the second
        // half of a double click, so that arrives too. A first call after shown clears what the
        // new windows logged. The take call empties the text log but leaves sink.mice, which tests
        // read afterwards.
        while (desktop.waitEvents(std::nullopt) == WaitResult::Events) {}
        return sink.take();
    }
};

// The script prepares the backend before the one wait that is measured. The delivered field is
// compared with the length of the sink's whole log, so it would also count lines logged during the
// script.
struct WaitCase {
    const char* name;
    std::function<void(HeadlessBackend&)> script;
    std::optional<Millis> deadline;
    WaitResult result;
    Millis clockAfter;
    std::size_t delivered;
};

TEST_F(HeadlessEvents, WaitEventsFollowsTheVirtualClock) {
    const std::vector<WaitCase> cases = {
        {"nothing can arrive", [](HeadlessBackend&) {}, std::nullopt, WaitResult::Idle, kStart, 0},
        {"deadline later", [](HeadlessBackend&) {}, kStart + 250, WaitResult::Timeout, kStart + 250, 0},
        {"deadline passed", [](HeadlessBackend& d) { d.advance(40); }, kStart + 10, WaitResult::Timeout,
         kStart + 40, 0},
        {"event due", [](HeadlessBackend& d) { d.injectBroadcast(7, 0, 0); }, kStart + 100,
         WaitResult::Events, kStart, 1},
        {"due events all at once",
         [](HeadlessBackend& d) {
             // The first broadcast is due at kStart and the second at kStart + 30. Both are due
             // when the wait begins, so one call delivers the two.
             d.injectBroadcast(7, 0, 0);
             d.advance(30);
             d.injectBroadcast(8, 0, 0);
         },
         std::nullopt, WaitResult::Events, kStart + 30, 2},
        {"event before deadline",
         [](HeadlessBackend& d) {
             // The wait takes the first click, leaving the second one kDoubleClickGap ahead. The
             // broadcast queued behind it cannot come earlier, so the clock stops at that gap,
             // before the deadline of 300.
             d.doubleClick(500, 500);  // outside every window: only the clock shows it
             d.waitEvents(std::nullopt);
             d.injectBroadcast(7, 0, 0);  // after the second click, in order
         },
         kStart + 300, WaitResult::Events, kStart + HeadlessBackend::kDoubleClickGap, 1},
        {"deadline before event",
         [](HeadlessBackend& d) {
             // The same script with a deadline of 60, which comes before the second click: the
             // clock moves only to the deadline and the broadcast stays queued.
             d.doubleClick(500, 500);
             d.waitEvents(std::nullopt);
             d.injectBroadcast(7, 0, 0);
         },
         kStart + 60, WaitResult::Timeout, kStart + 60, 0},
        {"woken", [](HeadlessBackend& d) { d.wake(); }, kStart + 100, WaitResult::Events, kStart, 0},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new backend for each case puts the clock back at kStart, which the expected times
        // count from.
        HeadlessBackend backend;
        RecordingSink events;
        backend.setEventSink(&events);
        // Broadcasts are delivered to windows, so the cases that expect one need a window to
        // receive it; a hidden one is enough.
        backend.createWindow(WindowSpec{WindowKind::Hidden, "", {}, false, false, false});
        c.script(backend);
        EXPECT_EQ(backend.waitEvents(c.deadline), c.result);
        EXPECT_EQ(backend.now(), c.clockAfter);
        EXPECT_EQ(events.log.size(), c.delivered);
    }
}

// A wake makes one wait return Events although nothing is delivered. The second wait finds it used
// up and returns Idle.
TEST_F(HeadlessEvents, WakeIsUsedUpByOneWait) {
    desktop.wake();
    EXPECT_EQ(desktop.waitEvents(std::nullopt), WaitResult::Events);
    EXPECT_EQ(desktop.waitEvents(std::nullopt), WaitResult::Idle);
}

// The windows overlap from x = 50 to 100, and the one shown later is on top: (60, 10) goes to
// window 2, while (10, 10) lies in window 1 alone. The click at (300, 300) logs nothing but still
// moves the pointer.
TEST_F(HeadlessEvents, MouseGoesToTheTopmostWindowUnderThePointer) {
    shown({0, 0, 100, 100});
    shown({50, 0, 150, 100});
    drain();
    desktop.click(60, 10);
    desktop.click(10, 10, MouseButton::Right);
    desktop.click(300, 300);  // the desktop's, not ours
    EXPECT_THAT(drain(), ElementsAre("mouse 2 move 60,10", "mouse 2 press left 60,10",
                                     "mouse 2 release left 60,10", "mouse 1 move 10,10",
                                     "mouse 1 press right 10,10", "mouse 1 release right 10,10"));
    EXPECT_EQ(desktop.pointerPosition(), (Point{300, 300}));
}

// The first press ties the mouse to window 1 until no button is down. Events over window 2 or over
// no window still go to window 1, and only the move after the last release reaches window 2.
TEST_F(HeadlessEvents, AButtonHoldKeepsEventsAtThePressedWindow) {
    shown({0, 0, 100, 100});
    shown({200, 0, 300, 100});
    drain();
    desktop.mouseMove(10, 10);
    desktop.mousePress(MouseButton::Left);
    desktop.mouseMove(250, 10);              // over the other window, still held
    desktop.mousePress(MouseButton::Right);  // a second button does not move the hold
    desktop.mouseRelease(MouseButton::Left);
    desktop.mouseMove(400, 400);               // off every window
    desktop.mouseRelease(MouseButton::Right);  // the last button ends the hold
    desktop.mouseMove(250, 20);
    EXPECT_THAT(drain(),
                ElementsAre("mouse 1 move 10,10", "mouse 1 press left 10,10", "mouse 1 move 250,10",
                            "mouse 1 press right 250,10", "mouse 1 release left 250,10",
                            "mouse 1 move 400,400", "mouse 1 release right 400,400", "mouse 2 move 250,20"));
    // Left counts 1 and right 2, taken after the event: pressing right while left is held gives 3,
    // releasing left leaves 2, and releasing right gives 0.
    std::vector<unsigned> held;
    for (const MouseEvent& event : sink.mice) held.push_back(event.buttonsHeld);
    EXPECT_THAT(held, ElementsAre(0u, 1u, 1u, 3u, 2u, 2u, 0u, 0u));
}

// The press at (500, 500) hits no window, so the move over window 1 and the release there are not
// reported to it. The next move is the first one after the hold.
TEST_F(HeadlessEvents, AHoldThatStartsOutsideOurWindowsIsNotOurs) {
    shown({0, 0, 100, 100});
    drain();
    desktop.mouseMove(500, 500);
    desktop.mousePress(MouseButton::Left);
    desktop.mouseMove(50, 50);
    desktop.mouseRelease(MouseButton::Left);
    desktop.mouseMove(51, 50);
    EXPECT_THAT(drain(), ElementsAre("mouse 1 move 51,50"));
}

TEST_F(HeadlessEvents, AnExplicitGrabTakesEveryMouseEventUntilReleased) {
    shown({0, 0, 100, 100});
    WindowSpec menuSpec{WindowKind::Popup, "", {10, 10, 40, 40}, false, false, false};
    const WindowId menu = desktop.createWindow(menuSpec);
    EXPECT_FALSE(desktop.grabPointer(menu));  // not viewable yet
    desktop.show(menu, false);
    ASSERT_TRUE(desktop.grabPointer(menu));
    EXPECT_EQ(desktop.grabbedWindow(), menu);
    // Clears what showing the windows logged, so the next list holds only the click.
    drain();
    // This point is outside the menu (10 to 40) but inside window 1; the grab sends it to window 2
    // all the same.
    desktop.click(80, 80);
    EXPECT_THAT(drain(),
                ElementsAre("mouse 2 move 80,80", "mouse 2 press left 80,80", "mouse 2 release left 80,80"));
    desktop.releasePointer();
    desktop.click(81, 80);
    EXPECT_THAT(drain(),
                ElementsAre("mouse 1 move 81,80", "mouse 1 press left 81,80", "mouse 1 release left 81,80"));

    ASSERT_TRUE(desktop.grabPointer(menu));
    desktop.hide(menu);  // an unviewable window loses its grab
    EXPECT_EQ(desktop.grabbedWindow(), 0u);
}

// A double click is a move, press and release, then a press and release one gap later: three
// events at 5 and two at 105. The next click adds three more at 105, which makes eight times.
TEST_F(HeadlessEvents, EventTimesComeFromTheClockAndDoubleClicksAreAGapApart) {
    shown({0, 0, 100, 100});
    drain();
    desktop.advance(5);
    desktop.doubleClick(10, 10);
    desktop.click(20, 20);  // scripted after the double click, so not earlier than it
    drain();
    std::vector<Millis> times;
    for (const MouseEvent& event : sink.mice) times.push_back(event.time - kStart);
    EXPECT_THAT(times, ElementsAre(5, 5, 5, 105, 105, 105, 105, 105));
    EXPECT_EQ(desktop.now(), kStart + 105);
}

// Window 1 does not take the focus, so a press in it leaves none focused. For the dialog, the
// press causes the focus change while it is being delivered, so the focus line comes after the
// release that was already due.
TEST_F(HeadlessEvents, APressFocusesAWindowThatTakesFocusOnly) {
    shown({0, 0, 100, 100});
    const WindowId dialog = shown({200, 0, 300, 100}, true);
    drain();
    desktop.click(10, 10);
    drain();
    EXPECT_EQ(desktop.focusedWindow(), 0u);
    desktop.click(210, 10);
    EXPECT_THAT(drain(), ElementsAre("mouse 2 move 210,10", "mouse 2 press left 210,10",
                                     "mouse 2 release left 210,10", "focus 2 in"));
    EXPECT_EQ(desktop.focusedWindow(), dialog);
}

TEST_F(HeadlessEvents, KeysGoToTheFocusedWindowWithTheShiftState) {
    shown({0, 0, 100, 100});
    desktop.keyDown(65);  // no focused window: lost
    drain();
    const WindowId dialog = shown({200, 0, 300, 100}, true);
    desktop.activate(dialog);
    drain();
    // Key 16 is Shift and counts for its own key-down line. Its key-up clears the state before it
    // is reported, so both key-up lines lack it.
    desktop.keyDown(16);
    desktop.keyDown(65);
    desktop.keyUp(16);
    desktop.keyUp(65);
    EXPECT_THAT(drain(),
                ElementsAre("key 2 down 16 shift", "key 2 down 65 shift", "key 2 up 16", "key 2 up 65"));
    // Key 17 is Control and is not released, so the click that follows carries it.
    desktop.keyDown(17);
    desktop.click(210, 10);
    drain();
    EXPECT_TRUE(sink.mice.back().control);
    EXPECT_FALSE(sink.mice.back().shift);
}

TEST_F(HeadlessEvents, MessagesFromOtherProcessesReachTheirWindows) {
    shown({0, 0, 100, 100});
    WindowSpec hiddenSpec{WindowKind::Hidden, "", {}, false, false, false};
    const WindowId hidden = desktop.createWindow(hiddenSpec);
    const WindowId gone = shown({0, 0, 10, 10});
    drain();
    // The log prints message numbers in decimal: 0xC001 is 49153 and 0xC002 is 49154.
    desktop.injectMessage(hidden, 0xC001, 2, -3);
    desktop.injectMessage(gone, 0xC001, 0, 0);
    desktop.injectBroadcast(0xC002, 0, 1);
    // Destroyed before anything is delivered, so window 3 gets neither its own queued message nor
    // the broadcast.
    desktop.destroyWindow(gone);
    EXPECT_THAT(drain(), ElementsAre("message 2 49153 2 -3", "message 1 49154 0 1", "message 2 49154 0 1"));
}

// The loss wins over a broadcast that is already queued and over a later deadline: both waits
// return DisplayLost, yet the sink is told once.
TEST_F(HeadlessEvents, ALostDisplayIsReportedOnceAndStaysLost) {
    desktop.injectBroadcast(1, 0, 0);
    desktop.loseDisplay();
    EXPECT_EQ(desktop.waitEvents(std::nullopt), WaitResult::DisplayLost);
    EXPECT_EQ(desktop.waitEvents(kStart + 10), WaitResult::DisplayLost);
    EXPECT_THAT(sink.take(), ElementsAre("display lost"));
}

TEST_F(HeadlessEvents, EventsCausedWhileDeliveringWaitForTheNextWait) {
    // The sink hides the window it is told about; its focus-out comes with the next wait.
    struct HidingSink : RecordingSink {
        HeadlessBackend* desktop = nullptr;
        void inputMessage(WindowId window, std::uint32_t message, std::uintptr_t w,
                          std::intptr_t l) override {
            RecordingSink::inputMessage(window, message, w, l);
            desktop->hide(window);
        }
    } hiding;
    hiding.desktop = &desktop;
    const WindowId dialog = shown({0, 0, 10, 10}, true);
    desktop.activate(dialog);
    desktop.setEventSink(&hiding);
    // Events now go to the hiding sink, while drain returns the fixture's own log. That is why
    // hiding is emptied separately on the next line.
    drain();
    hiding.take();
    desktop.injectMessage(dialog, 5, 0, 0);
    EXPECT_EQ(desktop.waitEvents(std::nullopt), WaitResult::Events);
    EXPECT_THAT(hiding.take(), ElementsAre("message 1 5 0 0"));
    // The hide called from inside the first delivery left its focus-out queued, so this wait
    // returns Events and not Idle.
    EXPECT_EQ(desktop.waitEvents(std::nullopt), WaitResult::Events);
    EXPECT_THAT(hiding.take(), ElementsAre("focus 1 out"));
}

}  // namespace

namespace {

// A window manager's move takes effect at its place among the scripted input: a click before it
// lands on the old place, one after it only on the new, and a new size asks for the content again.
TEST_F(HeadlessEvents, AWindowManagerMoveTakesEffectInOrderAndIsReported) {
    const WindowId window = shown(Rect{10, 10, 60, 40});
    drain();
    desktop.click(20, 20);
    desktop.moveByWindowManager(window, Rect{200, 100, 250, 150});
    // The window has left this place by then, so the click logs nothing. The expose comes last,
    // after input scripted behind the move, and covers the new 50 x 50 content in window
    // coordinates.
    desktop.click(20, 20);
    desktop.click(210, 110);
    EXPECT_THAT(drain(),
                ElementsAre("mouse 1 move 20,20", "mouse 1 press left 20,20", "mouse 1 release left 20,20",
                            "bounds 1 200,100,250,150", "mouse 1 move 210,110", "mouse 1 press left 210,110",
                            "mouse 1 release left 210,110", "expose 1 0,0,50,50"));
    EXPECT_EQ(desktop.window(window).bounds, (Rect{200, 100, 250, 150}));
    EXPECT_EQ(desktop.windowAt(Point{20, 20}), 0u);
}

TEST_F(HeadlessEvents, MonitorsChangeAtTheirTimeAndAreReported) {
    const Monitor wide{{0, 0, 1280, 1024}, {0, 0, 1280, 1000}};
    const Monitor small{{1280, 0, 1920, 480}, {1280, 0, 1920, 480}};
    EXPECT_EQ(desktop.monitors(), (std::vector<Monitor>{{{0, 0, 1024, 768}, {0, 0, 1024, 768}}}));
    desktop.advance(10);
    desktop.changeMonitors({wide, small});
    // The change is queued like input, so the old size holds until drain delivers it. Afterwards
    // the screen spans both monitors: 1920 is the right edge of the small one, 1024 the bottom of
    // the wide one.
    EXPECT_EQ(desktop.screenSize(), (Size{1024, 768}));
    EXPECT_THAT(drain(), ElementsAre("monitors changed"));
    EXPECT_EQ(desktop.monitors(), (std::vector<Monitor>{wide, small}));
    EXPECT_EQ(desktop.screenSize(), (Size{1920, 1024}));
    // A screen size set anew is one monitor again.
    desktop.setScreenSize({400, 300});
    EXPECT_EQ(desktop.monitors(), (std::vector<Monitor>{{{0, 0, 400, 300}, {0, 0, 400, 300}}}));
}

// While a window holds the keyboard every key goes to it, focus or not; hiding it ends the grab,
// and a grab is refused while another client holds the keyboard.
TEST_F(HeadlessEvents, AKeyboardGrabTakesTheKeysUntilReleased) {
    const WindowId focused = shown(Rect{0, 0, 50, 50}, true);
    desktop.activate(focused);
    const WindowId menu = shown(Rect{100, 100, 150, 120}, false, WindowKind::Popup);
    drain();
    ASSERT_TRUE(desktop.grabKeyboard(menu));
    desktop.keyDown(27);
    EXPECT_THAT(drain(), ElementsAre("key 2 down 27"));
    desktop.releaseKeyboard();
    // The focus stayed with window 1 during the grab, so the same key reaches it again once the
    // keyboard is released.
    desktop.keyDown(27);
    EXPECT_THAT(drain(), ElementsAre("key 1 down 27"));

    ASSERT_TRUE(desktop.grabKeyboard(menu));
    desktop.hide(menu);
    EXPECT_EQ(desktop.keyboardGrabWindow(), 0u);
    // Shown again so that the refusal below comes from the taken keyboard and not from the menu
    // being hidden.
    desktop.show(menu, false);
    desktop.setKeyboardTaken(true);
    EXPECT_FALSE(desktop.grabKeyboard(menu));
}

}  // namespace

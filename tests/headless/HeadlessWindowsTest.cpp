// Windows of the emulated desktop: stacking bands, focus rules, presented pixels, snapshots.
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/codec/png/Png.h"
#include "tests/headless/RecordingSink.h"
#include "tests/win_kernel/SysrootFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace quorvel::backend;
using namespace quorvel::backend::headless;
using quorvel::testing::RecordingSink;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Drives a HeadlessBackend through its window calls and checks what it then reports: stacking
// order, focus, stored pixels, composed screen and logged events. A base fixture owns the desktop
// and a RecordingSink, and its helpers create windows and collect the lines of events that are
// due. Two fixtures build on it, one with a pair of windows for focus, one with a small window and
// a frame buffer for presenting. Their windows are made while the fixture is constructed, before
// SetUp installs the sink. Expected event lines contain window ids, so the order of creation
// matters.
class HeadlessWindows : public ::testing::Test {
protected:
    HeadlessBackend desktop;
    RecordingSink sink;

    void SetUp() override { desktop.setEventSink(&sink); }

    // Returns the id of a window that is created but not shown; a test has to call show() itself.
    // Bounds are left, top, right, bottom, so {100, 100, 200, 200} is 100 by 100.
    WindowId make(Rect bounds, bool stayOnTop = false, bool takesFocus = false,
                  WindowKind kind = WindowKind::Normal) {
        WindowSpec spec;
        spec.kind = kind;
        spec.bounds = bounds;
        spec.stayOnTop = stayOnTop;
        spec.takesFocus = takesFocus;
        return desktop.createWindow(spec);
    }

    // Delivers what is due and returns the lines logged.
    std::vector<std::string> pump() {
        // The deadline is the present moment, so nothing due later is waited for. Taking the lines
        // also empties the log, so each pump() reports just what came since the last one.
        desktop.waitEvents(desktop.now());
        return sink.take();
    }
};

TEST_F(HeadlessWindows, StayOnTopWindowsStayAboveOrdinaryOnesWhateverIsRaised) {
    const WindowId a = make({0, 0, 10, 10});
    const WindowId top = make({0, 0, 10, 10}, true);
    const WindowId b = make({0, 0, 10, 10});
    // The stay-on-top window is shown before b, so the order below holds only if b is slotted in
    // under it. stackingOrder() lists from bottom to top.
    for (WindowId id : {a, top, b}) desktop.show(id, false);
    EXPECT_THAT(desktop.stackingOrder(), ElementsAre(a, b, top));

    desktop.raise(a);
    EXPECT_THAT(desktop.stackingOrder(), ElementsAre(b, a, top));

    desktop.setStayOnTop(b, true);  // joins the upper band, on its top
    EXPECT_THAT(desktop.stackingOrder(), ElementsAre(a, top, b));
    desktop.raise(top);
    EXPECT_THAT(desktop.stackingOrder(), ElementsAre(a, b, top));

    // b joined the upper band earlier and stays there, so top lands above a but still under b.
    desktop.setStayOnTop(top, false);  // leaves it for the top of the ordinary band
    EXPECT_THAT(desktop.stackingOrder(), ElementsAre(a, top, b));
}

TEST_F(HeadlessWindows, ShowPutsOnTopOfBandAndOnlyVisibleWindowsAreStacked) {
    const WindowId a = make({0, 0, 10, 10});
    const WindowId b = make({0, 0, 10, 10});
    const WindowId hidden = make({0, 0, 10, 10}, false, false, WindowKind::Hidden);
    const WindowId popup = make({0, 0, 10, 10}, false, false, WindowKind::Popup);
    const WindowId top = make({0, 0, 10, 10}, true);
    // Shown first on purpose: a and b come later and must still be placed beneath it.
    desktop.show(top, false);
    desktop.show(a, false);
    desktop.show(b, false);
    desktop.show(hidden, true);  // hidden windows are never mapped
    EXPECT_THAT(desktop.stackingOrder(), ElementsAre(a, b, top));

    // Hiding gives up the place in the stack. When a is shown again it goes above b, where before
    // it was below.
    desktop.hide(a);
    desktop.show(a, false);
    desktop.show(popup, false);  // menus go above everything
    EXPECT_THAT(desktop.stackingOrder(), ElementsAre(b, a, top, popup));
    EXPECT_FALSE(desktop.window(hidden).visible);
}

TEST_F(HeadlessWindows, WindowAtFindsTheTopmostVisibleWindowUnderThePoint) {
    const WindowId below = make({0, 0, 100, 100});
    const WindowId above = make({50, 50, 150, 150});
    // The names tell nothing about the stacking here: `below` is shown last, so it lies over
    // `above` where the two overlap, from 50 to 99 on both axes.
    desktop.show(above, false);
    desktop.show(below, false);
    const WindowId top = make({90, 90, 95, 95}, true);
    desktop.show(top, false);

    EXPECT_EQ(desktop.windowAt({60, 60}), below);
    EXPECT_EQ(desktop.windowAt({100, 100}), above);  // right and bottom edges are outside
    EXPECT_EQ(desktop.windowAt({99, 99}), below);
    EXPECT_EQ(desktop.windowAt({92, 92}), top);
    // No window covers this point, and id 0 stands for none.
    EXPECT_EQ(desktop.windowAt({200, 10}), 0u);
    desktop.hide(below);
    EXPECT_EQ(desktop.windowAt({60, 60}), above);
}

// The main window never takes the focus from the window manager; the dialog does.
class HeadlessFocus : public HeadlessWindows {
protected:
    // Members are initialised in the order they are declared, so main is window 1 and dialog is
    // window 2 in the logged lines; a window made inside a test is number 3.
    WindowId main = make({0, 0, 50, 50}, true, false);
    WindowId dialog = make({100, 100, 200, 200}, false, true);
};

TEST_F(HeadlessFocus, ShowFocusesOnlyWhenAskedAndOnlyWindowsThatTakeFocus) {
    desktop.show(dialog, false);
    // Activation is asked for, but main was made with takesFocus off, so the focus stays at 0,
    // which means no window.
    desktop.show(main, true);
    EXPECT_EQ(desktop.focusedWindow(), 0u);
    EXPECT_THAT(pump(), ElementsAre("expose 2 0,0,100,100", "expose 1 0,0,50,50"));

    // The dialog did not have the focus, so hiding it logs no "out" line. Showing it again exposes
    // its whole area once more, in window coordinates.
    desktop.hide(dialog);
    desktop.show(dialog, true);
    EXPECT_EQ(desktop.focusedWindow(), dialog);
    EXPECT_THAT(pump(), ElementsAre("expose 2 0,0,100,100", "focus 2 in"));

    // takesFocus is on and activation is asked for, so the popup kind alone is what keeps the
    // focus away.
    const WindowId popup = make({0, 0, 5, 5}, false, true, WindowKind::Popup);
    desktop.show(popup, true);  // override-redirect windows are never focused
    EXPECT_EQ(desktop.focusedWindow(), dialog);
}

TEST_F(HeadlessFocus, RaiseAndShowWithoutActivationKeepTheFocusWhereItIs) {
    desktop.show(dialog, true);
    pump();
    // main is still hidden here. Neither this raise nor the one after show() logs anything, which
    // leaves a single expose line.
    desktop.raise(main);
    desktop.show(main, false);
    desktop.raise(main);
    EXPECT_EQ(desktop.focusedWindow(), dialog);
    EXPECT_THAT(pump(), ElementsAre("expose 1 0,0,50,50"));
}

TEST_F(HeadlessFocus, HidingOrDestroyingTheFocusedWindowDropsTheFocus) {
    desktop.show(dialog, true);
    // main stays visible while the dialog goes away, which shows that the focus falls to 0 and is
    // not handed to a window that does not take it.
    desktop.show(main, false);
    pump();
    desktop.hide(dialog);
    EXPECT_EQ(desktop.focusedWindow(), 0u);
    EXPECT_THAT(pump(), ElementsAre("focus 2 out"));

    desktop.show(dialog, true);
    // Drains the expose and focus lines of the second show, so that the empty log below speaks for
    // destroyWindow() alone.
    pump();
    desktop.destroyWindow(dialog);
    EXPECT_EQ(desktop.focusedWindow(), 0u);
    EXPECT_FALSE(desktop.hasWindow(dialog));
    EXPECT_THAT(pump(), IsEmpty());  // a destroyed window hears nothing more
}

TEST_F(HeadlessFocus, ActivateFocusesAndRaisesVisibleWindowsAndRecordsEveryRequest) {
    const WindowId other = make({0, 0, 50, 50}, true, false);
    desktop.show(main, false);
    desktop.show(other, false);
    // An explicit activate() focuses main although it was made with takesFocus off; that flag held
    // it back only in show(). Both windows are in the upper band, so main can rise above other.
    desktop.activate(main);
    EXPECT_EQ(desktop.focusedWindow(), main);
    EXPECT_THAT(desktop.stackingOrder(), ElementsAre(other, main));

    desktop.activate(dialog);  // not visible: a request, nothing more
    EXPECT_EQ(desktop.focusedWindow(), main);
    EXPECT_THAT(desktop.foregroundRequests(), ElementsAre(main, dialog));
    EXPECT_THAT(pump(), ElementsAre("expose 1 0,0,50,50", "expose 3 0,0,50,50", "focus 1 in"));
}

TEST_F(HeadlessFocus, FocusMovesBetweenWindowsWithOutThenIn) {
    const WindowId second = make({0, 0, 50, 50}, false, true);
    desktop.show(dialog, true);
    desktop.show(second, true);
    EXPECT_EQ(desktop.focusedWindow(), second);
    // The old window hears "out" before the new one hears "in". Swapping these two would fail
    // here, as ElementsAre compares order too.
    EXPECT_THAT(pump(), ElementsAre("expose 2 0,0,100,100", "focus 2 in", "expose 3 0,0,50,50", "focus 2 out",
                                    "focus 3 in"));
}

class HeadlessPresent : public HeadlessWindows {
protected:
    static constexpr int kWidth = 8;
    static constexpr int kHeight = 6;
    // An 8 by 6 window at (10, 20). It is not shown, and presenting to it works all the same.
    WindowId id = make({10, 20, 10 + kWidth, 20 + kHeight});
    // A frame wider than the window, as a toolkit's reused buffer may be.
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(12 * kHeight);

    // The last argument is the stride, counted in pixels: 12 for a frame of which the window can
    // show 8 columns.
    PixelView frame() { return PixelView{pixels.data(), 12, kHeight, 12}; }
    void fill(std::uint32_t color) { std::fill(pixels.begin(), pixels.end(), color); }
    // Presents `area` of the frame.
    void present(Rect area) { desktop.present(id, {12, kHeight}, area, partOf(frame(), area)); }
};

TEST_F(HeadlessPresent, CopiesOnlyTheDirtyRectAndCountsPresentsAndPixels) {
    fill(0x112233);
    // Columns 2 to 4 and rows 1 to 2 make 3 * 2 = 6 pixels. Those never presented read as 0.
    present(Rect{2, 1, 5, 3});
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool dirty = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(desktop.pixel(id, x, y), dirty ? 0x112233u : 0u) << x << "," << y;
        }
    }
    EXPECT_EQ(desktop.presentCount(id), 1);
    EXPECT_EQ(desktop.presentedPixels(id), 6);

    // Clipped to the window: the frame is wider than the window.
    fill(0x445566);
    present(Rect{-3, 4, 100, 100});
    // {-3, 4, 100, 100} cut to the window is {0, 4, 8, 6}: 8 columns by 2 rows, so 16 pixels are
    // added to the first 6, giving 22. The stored rect is the clipped one.
    EXPECT_EQ(desktop.window(id).lastPresented, (Rect{0, 4, kWidth, kHeight}));
    EXPECT_EQ(desktop.pixel(id, kWidth - 1, kHeight - 1), 0x445566u);
    // Row 2 lies above the second present, so the colour of the first one must survive.
    EXPECT_EQ(desktop.pixel(id, 3, 2), 0x112233u);
    EXPECT_EQ(desktop.presentedPixels(id), 6 + kWidth * 2);

    // An empty present copies nothing but is still a present.
    present(Rect{3, 3, 3, 5});
    EXPECT_EQ(desktop.presentCount(id), 3);
    EXPECT_EQ(desktop.presentedPixels(id), 6 + kWidth * 2);
    // Columns run from 0 to 7; asking for column 8 throws and does not return a default colour.
    EXPECT_THROW(desktop.pixel(id, kWidth, 0), std::out_of_range);
}

TEST_F(HeadlessPresent, ResizeKeepsTheOverlapAndExposesAVisibleWindow) {
    fill(0x00FF00);
    present(Rect{0, 0, kWidth, kHeight});
    // From 8 by 6 to 4 by 10 the overlap is 4 by 6: (3, 5) is its last pixel, and (3, 6) is in the
    // first new row, which starts at 0.
    desktop.setBounds(id, Rect{0, 0, 4, 10});  // hidden: no exposure
    EXPECT_EQ(desktop.pixel(id, 3, 5), 0x00FF00u);
    EXPECT_EQ(desktop.pixel(id, 3, 6), 0u);
    desktop.show(id, false);
    desktop.setBounds(id, Rect{5, 5, 9, 15});  // moved only
    // One column wider. Column 4 was coloured before the window shrank, but what was cut off does
    // not come back, so it reads 0. The exposure covers the whole 5 by 10 window, not just the new
    // column.
    desktop.setBounds(id, Rect{5, 5, 10, 15});
    EXPECT_EQ(desktop.pixel(id, 4, 0), 0u);
    EXPECT_EQ(desktop.pixel(id, 0, 0), 0x00FF00u);
    EXPECT_THAT(pump(), ElementsAre("expose 1 0,0,4,10", "expose 1 0,0,5,10"));
}

TEST_F(HeadlessPresent, SnapshotAndScreenshotShowWhatWasPresentedInStackingOrder) {
    desktop.setScreenSize({32, 32});
    fill(0xABCDEF);
    present(Rect{0, 0, kWidth, kHeight});
    const WindowId over = make({14, 22, 40, 24}, true);  // runs off the screen
    std::vector<std::uint32_t> red(26 * 2, 0xFF0000);
    // Both windows get their pixels while hidden. The contents are kept, so showing them later
    // needs no further present.
    desktop.present(over, {26, 2}, Rect{0, 0, 26, 2}, PixelView{red.data(), 26, 2, 26});
    desktop.show(id, false);
    desktop.show(over, false);

    const std::vector<std::uint32_t> screen = desktop.composeScreen();
    ASSERT_EQ(screen.size(), 32u * 32u);
    // Pixel (x, y) of the screen is at y * 32 + x; this one is (10, 20), the window's top left
    // corner.
    EXPECT_EQ(screen[20 * 32 + 10], 0xABCDEFu);
    EXPECT_EQ(screen[22 * 32 + 14], 0xFF0000u);  // the stay-on-top window covers the other
    EXPECT_EQ(screen[22 * 32 + 13], 0xABCDEFu);
    // (31, 23) is the last screen column. The upper window reaches to x = 40, and the part from 32
    // on is dropped.
    EXPECT_EQ(screen[23 * 32 + 31], 0xFF0000u);
    EXPECT_EQ(screen[19 * 32 + 10], HeadlessBackend::kDesktopColor);

    // Names of this run's own: other users and concurrent runs share the temporary directory.
    const quorvel::testing::TempTree dir;
    ASSERT_FALSE(dir.Root().empty());
    const std::string windowPng = dir.Path("headless-window.png");
    const std::string screenPng = dir.Path("headless-screen.png");
    ASSERT_TRUE(desktop.snapshot(id, windowPng));
    ASSERT_TRUE(desktop.screenshot(screenPng));
    const auto window = quorvel::png::readPng(windowPng);
    const auto whole = quorvel::png::readPng(screenPng);
    ASSERT_TRUE(window && whole);
    EXPECT_EQ(window->width, kWidth);
    // Presented colours carry no alpha; in the file they are opaque, so 0xABCDEF reads back as
    // 0xFFABCDEF.
    EXPECT_EQ(window->argb.at(0), 0xFFABCDEFu);
    EXPECT_EQ(whole->argb.at(22 * 32 + 14), 0xFFFF0000u);

    std::string error;
    // An unknown id makes snapshot() return false with a reason that names the id.
    EXPECT_FALSE(desktop.snapshot(999, windowPng, &error));
    EXPECT_THAT(error, ::testing::HasSubstr("999"));
}

}  // namespace

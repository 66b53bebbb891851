// The main window and the options dialog on small screens, dense screens and several monitors:
// they come up inside a monitor's work area, the buttons where they are drawn, and a window the
// monitors leave behind comes back.
#include <gtest/gtest.h>

#include <vector>

#include "Unit2/Options.h"
#include "tests/backend/RectPrinter.h"
#include "tests/main/MainWindowFixture.h"

namespace quorvel::testing {
namespace {

using quorvel::backend::Monitor;
using quorvel::backend::Rect;

// Memory load, physical, swap, C: and D: in full mode: 140 x 159 at scale 1.
constexpr int kWidth = 140;
// The height holds only with two disks, so tests that compare against it call UseDisks(2). Each
// gauge is worth 22 pixels: 137 with four, 159 with five.
constexpr int kHeight = 159;

// A monitor whose work area is its full bounds, so only the screen edges limit where a window may
// go.
Monitor Whole(Rect bounds) { return Monitor{bounds, bounds}; }

// The scale goes back to 1 before the base fixture takes the window down, so a case at scale 3 or
// 4 leaves nothing for the next test.
class Screens : public MainWindowTest {
protected:
    void TearDown() override {
        SetDisplayScale(1);
        MainWindowTest::TearDown();
    }
    // The title bar's "_", where the window really is on the screen.
    void ClickHideButton() {
        // The click starts from the real window bounds, not from Left() and Top(), so it does not
        // depend on the program's own idea of its place. The offset (100, 12) is in window pixels
        // and must be scaled: at scale 3 with the window at (604, 291) the click goes to (904,
        // 327).
        const Rect shown = MainWindow().bounds;
        const int scale = GetDisplayScale().Whole();
        display().click(shown.left + 100 * scale, shown.top + 12 * scale);
        RunFor(20);
    }
};

struct FirstPlaceCase {
    const char* what;
    std::vector<Monitor> monitors;  // the primary one first
    int scale;
    Rect shown;  // device pixels
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name instead of
// its raw bytes.
void PrintTo(const FirstPlaceCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already has.
class FirstPlace : public Screens, public ::testing::WithParamInterface<FirstPlaceCase> {};

TEST_P(FirstPlace, IsInsideAWorkAreaAndItsHideButtonWorksThere) {
    const FirstPlaceCase& c = GetParam();
    // Monitors and scale must be set before Start(), because the place under test is the one
    // chosen at the first show.
    display().setMonitors(c.monitors);
    SetDisplayScale(c.scale);
    UseDisks(2);
    Start();
    // Bounds are in device pixels, Left() and Top() in window pixels. The division drops the
    // remainder: at scale 3 a left edge of 604 must read as 201.
    EXPECT_EQ(MainWindow().bounds, c.shown);
    // The program knows where its window is: a click lands on the button drawn under it.
    EXPECT_EQ(Form().Left(), c.shown.left / c.scale);
    EXPECT_EQ(Form().Top(), c.shown.top / c.scale);
    ClickHideButton();
    EXPECT_EQ(WindowShown, 0);
    EXPECT_FALSE(MainWindow().visible);
}

// The wanted place is (349, 107) times the scale, pulled in only as far as needed. On 400x300 the
// right edge would be 489, so left becomes 400 - 140 = 260 while top stays. At scale 3 both axes
// overflow: 1024 - 420 = 604 and 768 - 477 = 291. In the gap case the lower monitor starts at y
// 424, so only top moves. In the panel case the work area's top of 150 decides, not the screen's.
INSTANTIATE_TEST_SUITE_P(
    Desktops, FirstPlace,
    ::testing::Values(FirstPlaceCase{"one 1024x768 monitor",
                                     {Whole({0, 0, 1024, 768})},
                                     1,
                                     Rect{349, 107, 349 + kWidth, 107 + kHeight}},
                      FirstPlaceCase{"a 400x300 screen",
                                     {Whole({0, 0, 400, 300})},
                                     1,
                                     Rect{260, 107, 260 + kWidth, 107 + kHeight}},
                      FirstPlaceCase{"scale 3 on 1024x768",
                                     {Whole({0, 0, 1024, 768})},
                                     3,
                                     Rect{604, 291, 604 + 3 * kWidth, 291 + 3 * kHeight}},
                      FirstPlaceCase{"scale 4 on 1024x768",
                                     {Whole({0, 0, 1024, 768})},
                                     4,
                                     Rect{464, 132, 464 + 4 * kWidth, 132 + 4 * kHeight}},
                      FirstPlaceCase{"(349, 107) in the gap above a lower, smaller monitor",
                                     {Whole({1024, 0, 2304, 1024}), Whole({0, 424, 1024, 1024})},
                                     1,
                                     Rect{349, 424, 349 + kWidth, 424 + kHeight}},
                      FirstPlaceCase{"a panel at the top of the screen",
                                     {Monitor{{0, 0, 1024, 768}, {0, 150, 1024, 768}}},
                                     1,
                                     Rect{349, 150, 349 + kWidth, 150 + kHeight}}));

// The monitors change while the window is hidden, so the correction has to show once the tray
// click brings it back.
TEST_F(Screens, ARestoreAfterTheScreenShrankComesBackOnIt) {
    UseDisks(2);
    Start();
    ClickHideButton();
    ASSERT_FALSE(MainWindow().visible);
    display().changeMonitors({Whole({0, 0, 400, 300})});
    RunFor(20);
    display().trayClick(TrayIconId());
    RunFor(600);
    EXPECT_TRUE(MainWindow().visible);
    EXPECT_EQ(MainWindow().bounds, (Rect{260, 107, 260 + kWidth, 107 + kHeight}));
    // Restored where the user can reach it, it hides again from its own button.
    Pause();
    ClickHideButton();
    EXPECT_FALSE(MainWindow().visible);
}

struct ShrinkCase {
    const char* what;
    Rect screen;
    Rect shown;
};

void PrintTo(const ShrinkCase& c, std::ostream* os) { *os << c.what; }

class ScreenShrinks : public Screens, public ::testing::WithParamInterface<ShrinkCase> {};

// No scale is set here, so device and window pixels agree and the bounds compare directly with
// Left() and Top().
TEST_P(ScreenShrinks, WhileShownAWindowLeftOutsideComesBackAndOnePartlyInSightStays) {
    UseDisks(2);
    Start();
    display().changeMonitors({Whole(GetParam().screen)});
    RunFor(20);
    EXPECT_EQ(MainWindow().bounds, GetParam().shown);
    EXPECT_EQ(Form().Left(), GetParam().shown.left);
    EXPECT_EQ(Form().Top(), GetParam().shown.top);
}

// At 320 wide, a window starting at 349 is wholly outside and returns to 320 - 140 = 180, 240 -
// 159 = 81. At 400 wide, 51 of its 140 columns remain in sight and it stays, although a first show
// or a restore on the same screen moves it to 260.
INSTANTIATE_TEST_SUITE_P(Shrinks, ScreenShrinks,
                         ::testing::Values(ShrinkCase{"to 320x240, leaving the window outside",
                                                      {0, 0, 320, 240},
                                                      {180, 81, 180 + kWidth, 81 + kHeight}},
                                           ShrinkCase{"to 400x300, the window partly in sight",
                                                      {0, 0, 400, 300},
                                                      {349, 107, 349 + kWidth, 107 + kHeight}}));

struct DialogCase {
    const char* what;
    std::vector<Monitor> monitors;
    Rect shown;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.what; }

class DialogPlace : public Screens, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogPlace, IsCentredOnThePrimaryMonitorInsideItsWorkArea) {
    display().setMonitors(GetParam().monitors);
    Start();
    Rect shown;
    // Starts false, so the test also fails if the callback never runs.
    bool open = false;
    // Queued before the click that opens the dialog, so it runs while the dialog is up. The bounds
    // are copied there because the same callback then closes it.
    After(300, [&] {
        open = Options->Visible();
        shown = WindowOf(*Options).bounds;
        // C L O S E where it is drawn.
        display().click(shown.left + 194 + 40, shown.top + 20 + 4 + 10);
    });
    Click(*Form().Panel4);
    RunFor(600);
    EXPECT_TRUE(open);
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_FALSE(Options->Visible());
    EXPECT_TRUE(MainWindow().visible);
}

// Centring gives (1024 - 476) / 2 = 274 and (768 - 330) / 2 = 219; on the primary at x 1024 it
// gives 1024 + 402 = 1426. A 400x300 primary cannot hold 476x330, so the dialog goes to the
// nearest edge of the monitor that can. With no such monitor it sits at (0, 0) and runs off the
// right and bottom, keeping its close button in reach.
INSTANTIATE_TEST_SUITE_P(
    Desktops, DialogPlace,
    ::testing::Values(
        DialogCase{"one 1024x768 monitor", {Whole({0, 0, 1024, 768})}, {274, 219, 274 + 476, 219 + 330}},
        DialogCase{"the primary monitor right of another",
                   {Whole({1024, 0, 2304, 1024}), Whole({0, 0, 1024, 768})},
                   {1426, 347, 1426 + 476, 347 + 330}},
        DialogCase{"a primary monitor too small for it, left of a larger one",
                   {Whole({0, 0, 400, 300}), Whole({400, 0, 1424, 768})},
                   {400, 0, 400 + 476, 330}},
        DialogCase{"a screen smaller than the dialog", {Whole({0, 0, 400, 300})}, {0, 0, 476, 330}}));

}  // namespace
}  // namespace quorvel::testing

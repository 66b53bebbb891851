// What the window manager does to the program's windows: moves it makes on its own (Alt+drag,
// tiling, keyboard moves) that the windows must follow, the tray menu's keyboard, and the icon
// taskbars show.
#include <gtest/gtest.h>

#include "Unit2/Options.h"
#include "tests/main/MainWindowFixture.h"

namespace quorvel::testing {
namespace {

using quorvel::backend::MouseButton;
using quorvel::backend::Point;
using quorvel::backend::Rect;
using WindowManager = MainWindowTest;

constexpr unsigned kEscape = 0x1B;
// Where the window manager puts the main window: far from where the program put it (349, 107).
constexpr Point kMovedTo{610, 420};

// A point of the main window, relative to its top-left corner, found before any move.
Point InWindow(const TControl& control, const TControl& form, int x, int y) {
    const TPoint p = control.ClientToScreen(TPoint{x, y});
    return Point{p.X - form.Left(), p.Y - form.Top()};
}

Point At(Point corner, Point offset) { return Point{corner.x + offset.x, corner.y + offset.y}; }

Rect Placed(Point corner, const quorvel::backend::headless::HeadlessWindow& window) {
    return Rect{corner.x, corner.y, corner.x + window.bounds.width(), corner.y + window.bounds.height()};
}

quorvel::backend::WindowId OpenMenu(quorvel::backend::headless::HeadlessBackend& display) {
    for (const quorvel::backend::WindowId id : display.windowIds()) {
        const quorvel::backend::headless::HeadlessWindow& w = display.window(id);
        if (w.kind == quorvel::backend::WindowKind::Popup && w.visible) return id;
    }
    return 0;
}

TEST_F(WindowManager, AfterItsMoveTheButtonsTheDragAndHideRestoreWorkWhereTheWindowIs) {
    Start();
    const Point hide = InWindow(*Form().Panel6, Form(), 5, 5);
    const Point title = InWindow(*Form().Panel2, Form(), 10, 5);
    const quorvel::backend::WindowId main = WindowIdOf(Form());
    display().moveByWindowManager(main, Placed(kMovedTo, MainWindow()));
    RunFor(10);
    EXPECT_EQ(Form().Left(), 610);
    EXPECT_EQ(Form().Top(), 420);

    // The program's own drag starts from where the window is.
    const Point grab = At(kMovedTo, title);
    display().mouseMove(grab.x, grab.y);
    display().mousePress(MouseButton::Left);
    RunFor(10);
    for (int step = 1; step <= 4; ++step) {
        display().mouseMove(grab.x - 10 * step, grab.y + 5 * step);
        RunFor(10);
    }
    display().mouseRelease(MouseButton::Left);
    RunFor(10);
    const Point dragged{570, 440};
    EXPECT_EQ(MainWindow().bounds, Placed(dragged, MainWindow()));
    EXPECT_EQ(Form().Left(), 570);
    EXPECT_EQ(Form().Top(), 440);
    Pause();

    // "_" where it is drawn hides it; the tray icon brings it back there.
    const Point button = At(dragged, hide);
    display().click(button.x, button.y);
    RunFor(10);
    EXPECT_EQ(WindowShown, 0);
    EXPECT_FALSE(MainWindow().visible);
    display().trayClick(TrayIconId());
    RunFor(600);
    EXPECT_TRUE(MainWindow().visible);
    EXPECT_EQ(MainWindow().bounds, Placed(dragged, MainWindow()));
}

TEST_F(WindowManager, TheOptionsDialogMovedByItTakesClicksWhereItIsDrawn) {
    Start();
    bool moved = false;
    After(300, [&] {
        const quorvel::backend::WindowId dialog = WindowIdOf(*Options);
        display().moveByWindowManager(dialog, Placed(Point{30, 40}, display().window(dialog)));
        moved = true;
    });
    // "Show Procents" and C L O S E, at their places in the dialog that was moved to (30, 40).
    After(400, [&] { display().click(30 + 176 + 6, 40 + 20 + 232 + 8); });
    After(1100, [&] { display().click(30 + 194 + 40, 40 + 20 + 4 + 10); });
    Click(*Form().Panel4);
    RunFor(1300);
    EXPECT_TRUE(moved);
    EXPECT_EQ(Options->Left(), 30);
    EXPECT_EQ(Options->Top(), 40);
    EXPECT_FALSE(Options->Visible());
    EXPECT_TRUE(CompactMode);
    EXPECT_EQ(MainWindow().bounds, (Rect{349, 107, 349 + 106, 107 + 118}));  // four gauges, compact
}

TEST_F(WindowManager, TheTrayMenuMovedByAnotherClientTakesItsClickWhereItIs) {
    Start();
    quorvel::backend::WindowId menu = 0;
    After(100, [&] {
        menu = OpenMenu(display());
        ASSERT_NE(menu, 0u);
        display().moveByWindowManager(menu, Placed(Point{200, 200}, display().window(menu)));
    });
    // Its one row, in the menu as it is now.
    After(200, [&] { display().click(200 + 3 + 30, 200 + 3 + 10); });
    display().trayClick(TrayIconId(), MouseButton::Right);
    RunFor(300);
    EXPECT_NE(menu, 0u);
    EXPECT_TRUE(Application->Terminated());
}

// The menu never has the focus; Escape reaches it through its keyboard grab. When another client
// holds the keyboard, the mouse still closes it.
class TrayMenuKeyboard : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TrayMenuKeyboard, EscapeClosesTheMenuAndAFailedGrabLeavesTheMouse) {
    const bool taken = GetParam();
    Start();
    display().setKeyboardTaken(taken);
    bool open = false;
    bool closedByEscape = false;
    After(100, [&] {
        const quorvel::backend::WindowId menu = OpenMenu(display());
        open = menu != 0;
        EXPECT_EQ(display().keyboardGrabWindow(), taken ? 0u : menu);
        display().keyDown(kEscape);
        display().keyUp(kEscape);
    });
    After(200, [&] {
        closedByEscape = OpenMenu(display()) == 0;
        // A press outside the menu closes it.
        if (!closedByEscape) display().click(600, 600);
    });
    display().trayClick(TrayIconId(), MouseButton::Right);
    RunFor(300);
    EXPECT_TRUE(open);
    EXPECT_EQ(closedByEscape, !taken);
    EXPECT_EQ(OpenMenu(display()), 0u);
    EXPECT_EQ(display().keyboardGrabWindow(), 0u);
    EXPECT_FALSE(Application->Terminated());
}

INSTANTIATE_TEST_SUITE_P(WindowManager, TrayMenuKeyboard, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? "KeyboardTaken" : "KeyboardFree";
                         });

// Taskbars show the program's picture (the tray's) for every window, the dialog's included.
TEST_F(WindowManager, EveryWindowCarriesTheProgramIcon) {
    Start();
    Click(*Form().Panel4);
    After(300, [&] { Options->SetModalResult(mrCancel); });
    RunFor(400);
    const quorvel::backend::TrayIconSpec tray = display().trayIcons().front().spec;
    for (TCustomForm* form : {static_cast<TCustomForm*>(&Form()), static_cast<TCustomForm*>(Options)}) {
        SCOPED_TRACE(form->Caption());
        const quorvel::backend::Image& icon = WindowOf(*form).icon;
        EXPECT_EQ(icon.width, 32);
        EXPECT_EQ(icon.height, 32);
        ASSERT_EQ(icon.argb.size(), 32u * 32u);
        // Inside the green tile.
        EXPECT_EQ(icon.argb[3 * 32 + 3], 0xFF008000u);
        EXPECT_EQ(icon, tray.icon);
    }
}

}  // namespace
}  // namespace quorvel::testing

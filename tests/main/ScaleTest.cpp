// The main window on a desktop at twice the density (scale 2): twice as large at twice the
// position, every mouse action in the program's own pixels, a drag that follows the pointer's
// device pixels exactly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/main/MainWindowFixture.h"

namespace quorvel::testing {
namespace {

using quorvel::backend::MouseButton;
using quorvel::backend::Point;
using quorvel::backend::Rect;

class Scaled : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        SetDisplayScale(2);
    }
    void TearDown() override {
        SetDisplayScale(1);
        MainWindowTest::TearDown();
    }
    // Where a point of a control is on the device screen: two device pixels per window pixel,
    // the first of the two.
    static Point Device(const TControl& control, int x, int y) {
        const Point p = OnScreen(control, x, y);
        return Point{2 * p.x, 2 * p.y};
    }
    Point Corner() { return Point{MainWindow().bounds.left, MainWindow().bounds.top}; }
};

TEST_F(Scaled, TheWindowIsTwiceAsLargeAtTwiceItsPlace) {
    UseDisks(2);
    Start();
    // Memory load, physical, swap, C:, D: in full mode, 159 pixels high at scale 1.
    EXPECT_EQ(MainWindow().bounds, (Rect{698, 214, 698 + 280, 214 + 318}));
    EXPECT_EQ(MainWindow().framebuffer.size(), static_cast<std::size_t>(280 * 318));
    // The program still sees its own layout.
    EXPECT_EQ(Form().Left(), 349);
    EXPECT_EQ(Form().Top(), 107);
    EXPECT_EQ(Form().Width(), 140);
}

// Each case moves the pointer in steps of device pixels; at the end the window has moved by
// exactly the pointer's way, and after every step it is never a whole window pixel behind.
struct DragCase {
    const char* name;
    Point step;
    int steps;
    Point total;
};

TEST_F(Scaled, ADragFollowsThePointerToTheDevicePixel) {
    const DragCase cases[] = {
        {"one even move", {30, 20}, 1, {30, 20}},
        {"two odd moves", {31, -7}, 2, {62, -14}},
        {"ten odd steps", {3, 1}, 10, {30, 10}},
        {"back and forth", {-5, 3}, 4, {-20, 12}},
    };
    Start();
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Point from = Corner();
        const Point grab = Device(*Form().Panel2, 10, 5);
        display().mouseMove(grab.x + 1, grab.y + 1);  // off the grid of window pixels
        display().mousePress(MouseButton::Left);
        RunFor(10);
        for (int i = 1; i <= c.steps; ++i) {
            const Point pointer{grab.x + 1 + c.step.x * i, grab.y + 1 + c.step.y * i};
            display().mouseMove(pointer.x, pointer.y);
            RunFor(10);
            const int lagX = (from.x + c.step.x * i) - Corner().x;
            const int lagY = (from.y + c.step.y * i) - Corner().y;
            EXPECT_LT(std::abs(lagX), 2) << "step " << i;
            EXPECT_LT(std::abs(lagY), 2) << "step " << i;
        }
        display().mouseRelease(MouseButton::Left);
        RunFor(10);
        EXPECT_EQ(Corner(), (Point{from.x + c.total.x, from.y + c.total.y}));
        Pause();
    }
}

TEST_F(Scaled, TheButtonsAndTheDoubleClickTakeTheirDevicePixels) {
    Start();
    const int height = MainWindow().bounds.height();
    // The lower right device pixel of the title: a double-click there hides the title row.
    const Point title = Device(*Form().Panel2, Form().Panel2->Width() - 1, Form().Panel2->Height() - 1);
    display().doubleClick(title.x + 1, title.y + 1);
    RunFor(200);
    EXPECT_EQ(MainWindow().bounds.height(), height - 2 * 44);
    Pause();
    display().doubleClick(title.x + 1, title.y + 1);  // the same place, now on the gauge panel
    RunFor(200);
    EXPECT_EQ(MainWindow().bounds.height(), height);
    Pause();

    // "_" at its far corner's device pixel hides the window.
    const Point hide = Device(*Form().Panel6, Form().Panel6->Width() - 1, Form().Panel6->Height() - 1);
    display().click(hide.x + 1, hide.y + 1);
    RunFor(10);
    EXPECT_EQ(WindowShown, 0);
    EXPECT_FALSE(MainWindow().visible);
}

TEST_F(Scaled, AfterAWindowManagerPutsItOffTheGridItStaysThereAndTakesItsClicks) {
    Start();
    const Point title = Device(*Form().Panel2, 10, 5);
    const Point offset{title.x - 698, title.y - 214};
    const Point button = Device(*Form().Panel6, 2, 2);
    const Point hideOffset{button.x - 698, button.y - 214};
    const Rect placed{701, 215, 701 + MainWindow().bounds.width(), 215 + MainWindow().bounds.height()};
    display().moveByWindowManager(WindowIdOf(Form()), placed);
    RunFor(10);
    EXPECT_EQ(Form().Left(), 350);
    EXPECT_EQ(Form().Top(), 107);

    // The program's own drag starts there and moves it by the pointer's way exactly.
    display().mouseMove(701 + offset.x, 215 + offset.y);
    display().mousePress(MouseButton::Left);
    RunFor(10);
    display().mouseMove(701 + offset.x + 30, 215 + offset.y + 20);
    RunFor(10);
    display().mouseRelease(MouseButton::Left);
    RunFor(10);
    EXPECT_EQ(Corner(), (Point{731, 235}));
    Pause();

    display().click(731 + hideOffset.x, 235 + hideOffset.y);
    RunFor(10);
    EXPECT_FALSE(MainWindow().visible);
}

// The tray menu is drawn at twice its size too, and its row takes the click where it is drawn.
TEST_F(Scaled, TheTrayMenuTakesItsClickOnItsDoubledRow) {
    Start();
    Rect menu;
    After(100, [&] {
        for (const quorvel::backend::WindowId id : display().windowIds()) {
            const quorvel::backend::headless::HeadlessWindow& w = display().window(id);
            if (w.kind == quorvel::backend::WindowKind::Popup && w.visible) menu = w.bounds;
        }
    });
    // Its one row, 3 window pixels inside its frame, then 30 across and 10 down.
    After(200, [&] { display().click(menu.left + 2 * (3 + 30), menu.top + 2 * (3 + 10)); });
    display().trayClick(TrayIconId(), MouseButton::Right);
    RunFor(300);
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.width() % 2, 0);
    EXPECT_EQ(menu.height() % 2, 0);
    EXPECT_GE(menu.height(), 2 * 20);
    EXPECT_TRUE(Application->Terminated());
}

}  // namespace
}  // namespace quorvel::testing

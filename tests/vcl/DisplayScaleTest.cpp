// How the display scale is chosen at start from the environment and the desktop's density.
#include <gtest/gtest.h>

#include "platform/vcl/Display.h"
#include "platform/win/user/DisplayScale.h"

namespace {

TEST(DisplayScale, OwnVariableThenGdkScaleThenTheDesktopsDpi) {
    struct Case {
        const char* quorvel;
        const char* gdk;
        int dpi;
        int scale;
    };
    const Case cases[] = {
        {nullptr, nullptr, 0, 1},                                // nothing said: as designed
        {nullptr, nullptr, 96, 1},  {nullptr, nullptr, 144, 1},  // 1.5 rounds down
        {nullptr, nullptr, 191, 1}, {nullptr, nullptr, 192, 2},
        {nullptr, nullptr, 288, 3}, {nullptr, nullptr, 1000, 4},  // at most 4
        {nullptr, nullptr, 48, 1},                                // at least 1
        {nullptr, "2", 96, 2},                                    // GDK_SCALE over the density
        {nullptr, "1", 192, 1},     {nullptr, "9", 0, 4},
        {nullptr, "0", 192, 2},  // not a scale: passed over
        {nullptr, "", 192, 2},      {nullptr, "1.5", 192, 2},
        {"3", "2", 192, 3},  // our own variable first
        {"1", "2", 192, 1},         {"4", nullptr, 0, 4},
        {"5", "2", 0, 2},  // out of range: passed over
        {"0", nullptr, 192, 2},     {"two", nullptr, 288, 3},
        {"2 ", nullptr, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.quorvel ? c.quorvel : "unset") << " / "
                                          << (c.gdk ? c.gdk : "unset") << " / " << c.dpi);
        EXPECT_EQ(ChooseDisplayScale(c.quorvel, c.gdk, c.dpi), c.scale);
    }
}

// Window bounds on the display and back, also where a window manager put a window off the grid
// of window pixels or left of the screen.
TEST(DisplayScale, WindowBoundsAndDevicePixels) {
    struct Case {
        quorvel::backend::Rect device;
        int scale;
        RECT window;
        quorvel::backend::Point phase;
    };
    const Case cases[] = {
        {{698, 214, 978, 532}, 2, {349, 107, 489, 266}, {0, 0}},
        {{701, 215, 981, 533}, 2, {350, 107, 490, 266}, {1, 1}},
        {{-3, -4, 277, 314}, 2, {-2, -2, 138, 157}, {1, 0}},
        {{10, 11, 13, 14}, 3, {3, 3, 4, 4}, {1, 2}},
        {{5, 6, 145, 165}, 1, {5, 6, 145, 165}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.device.left << ", " << c.device.top << " at " << c.scale);
        quorvel::backend::Point phase{9, 9};
        const RECT window = quorvel::user::WindowBounds(c.device, phase, c.scale);
        EXPECT_EQ(window.left, c.window.left);
        EXPECT_EQ(window.top, c.window.top);
        EXPECT_EQ(window.right, c.window.right);
        EXPECT_EQ(window.bottom, c.window.bottom);
        EXPECT_EQ(phase, c.phase);
        // Back on the display the window is exactly where it was put.
        EXPECT_EQ(quorvel::user::DeviceBounds(window, phase, c.scale), c.device);
    }
}

TEST(DisplayScale, ExposedDevicePixelsRepaintTheWindowPixelsCoveringThem) {
    const RECT covering = quorvel::user::AreaCovering(quorvel::backend::Rect{3, 4, 9, 10}, 2);
    EXPECT_EQ(covering.left, 1);
    EXPECT_EQ(covering.top, 2);
    EXPECT_EQ(covering.right, 5);
    EXPECT_EQ(covering.bottom, 5);
    EXPECT_EQ(quorvel::user::DeviceArea(RECT{1, 2, 5, 5}, 2), (quorvel::backend::Rect{2, 4, 10, 10}));
}

}  // namespace

// How the display scale is chosen at start from the environment and the desktop's density.
#include <gtest/gtest.h>

#include "platform/vcl/Display.h"
#include "platform/win/user/DisplayScale.h"

namespace {

using quorvel::user::Scale;

// Scales in hundredths, as a desktop's settings name them (125 %, 150 % ...).
Scale Percent(int percent) { return Scale::FromUnits(percent * Scale::kUnit / 100); }

TEST(DisplayScale, OwnVariableThenGdkScaleThenTheDesktopsDpi) {
    struct Case {
        const char* quorvel;
        const char* gdk;
        int dpi;
        int percent;
    };
    const Case cases[] = {
        {nullptr, nullptr, 0, 100},  // nothing said: as designed
        {nullptr, nullptr, 96, 100},
        {nullptr, nullptr, 120, 125},  // the desktops' fractional settings
        {nullptr, nullptr, 144, 150},
        {nullptr, nullptr, 168, 175},
        {nullptr, nullptr, 240, 250},
        {nullptr, nullptr, 100, 100},  // to the nearest quarter
        {nullptr, nullptr, 110, 125},
        {nullptr, nullptr, 191, 200},
        {nullptr, nullptr, 192, 200},
        {nullptr, nullptr, 288, 300},
        {nullptr, nullptr, 1000, 400},  // at most 4
        {nullptr, nullptr, 48, 100},    // at least 1
        {nullptr, "2", 96, 200},        // GDK_SCALE over the density
        {nullptr, "1", 192, 100},
        {nullptr, "9", 0, 400},
        {nullptr, "0", 192, 200},  // not a scale: passed over
        {nullptr, "", 192, 200},
        {nullptr, "1.5", 192, 200},  // GDK_SCALE is whole
        {"3", "2", 192, 300},        // our own variable first
        {"1", "2", 192, 100},
        {"4", nullptr, 0, 400},
        {"1.5", "2", 96, 150},
        {"1.25", nullptr, 0, 125},
        {"1.75", nullptr, 0, 175},
        {"2.50", nullptr, 0, 250},
        {"5", "2", 0, 200},  // out of range: passed over
        {"4.5", nullptr, 144, 150},
        {"0.75", nullptr, 144, 150},
        {"0", nullptr, 192, 200},
        {"two", nullptr, 288, 300},
        {"2 ", nullptr, 0, 100},
        {"1.333", nullptr, 0, 100},  // three decimals: no such setting
        {".5", nullptr, 0, 100},
        {"1.", nullptr, 0, 100},
        {"-1.5", nullptr, 0, 100},
        {"1,5", nullptr, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.quorvel ? c.quorvel : "unset") << " / "
                                          << (c.gdk ? c.gdk : "unset") << " / " << c.dpi);
        EXPECT_EQ(ChooseDisplayScale(c.quorvel, c.gdk, c.dpi).Units(), Percent(c.percent).Units());
    }
}

// Window edge x lands on device pixel round(x * s), halves up, and the device pixel is read back as
// the window pixel drawn there.
TEST(DisplayScale, EdgesLandOnTheRoundedDevicePixel) {
    struct Case {
        int percent;
        int edges[8];  // device edges of window edges 0 to 7
    };
    const Case cases[] = {
        {100, {0, 1, 2, 3, 4, 5, 6, 7}},     {125, {0, 1, 3, 4, 5, 6, 8, 9}},
        {150, {0, 2, 3, 5, 6, 8, 9, 11}},    {175, {0, 2, 4, 5, 7, 9, 11, 12}},
        {200, {0, 2, 4, 6, 8, 10, 12, 14}},  {250, {0, 3, 5, 8, 10, 13, 15, 18}},
        {300, {0, 3, 6, 9, 12, 15, 18, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        const Scale scale = Percent(c.percent);
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(scale.Edge(x), c.edges[x]) << x;
            if (x == 7) break;
            for (int d = c.edges[x]; d < c.edges[x + 1]; ++d) EXPECT_EQ(scale.PixelAt(d), x) << d;
        }
    }
    // The window of the program, 140 x 137 at (349, 107), at 1.5.
    EXPECT_EQ(Percent(150).Length(140), 210);
    EXPECT_EQ(Percent(150).Length(137), 206);
    EXPECT_EQ(Percent(150).Edge(349), 524);
    EXPECT_EQ(Percent(150).Edge(107), 161);
    // Left of the screen's origin halves round up too: -1.5 is -1, and device pixel -1 is window
    // pixel -1.
    EXPECT_EQ(Percent(150).Edge(-1), -1);
    EXPECT_EQ(Percent(150).Edge(-2), -3);
    EXPECT_EQ(Percent(150).PixelAt(-1), -1);
    EXPECT_EQ(Percent(150).PixelAt(-2), -2);
}

// Window bounds on the display and back, also where a window manager put a window off the grid
// of window pixels or left of the screen.
TEST(DisplayScale, WindowBoundsAndDevicePixels) {
    struct Case {
        quorvel::backend::Rect device;
        Scale scale;
        RECT window;
        quorvel::backend::Point phase;
    };
    const Case cases[] = {
        {{698, 214, 978, 532}, 2, {349, 107, 489, 266}, {0, 0}},
        {{701, 215, 981, 533}, 2, {350, 107, 490, 266}, {1, 1}},
        {{-3, -4, 277, 314}, 2, {-2, -2, 138, 157}, {1, 0}},
        {{10, 11, 13, 14}, 3, {3, 3, 4, 4}, {1, 2}},
        {{5, 6, 145, 165}, 1, {5, 6, 145, 165}, {0, 0}},
        {{524, 161, 734, 367}, Percent(150), {349, 107, 489, 244}, {0, 0}},
        {{526, 163, 736, 369}, Percent(150), {350, 108, 490, 245}, {1, 1}},
        {{-3, -4, 97, 46}, Percent(125), {-3, -3, 77, 37}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.device.left << ", " << c.device.top << " at " << c.scale.Value());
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
    // At 1.5 the window pixels 2 to 5 cover device pixels 3 to 8, and 2 to 6 cover 3 to 10.
    const RECT fractional = quorvel::user::AreaCovering(quorvel::backend::Rect{3, 4, 9, 10}, Percent(150));
    EXPECT_EQ(fractional.left, 2);
    EXPECT_EQ(fractional.top, 2);
    EXPECT_EQ(fractional.right, 6);
    EXPECT_EQ(fractional.bottom, 7);
    EXPECT_EQ(quorvel::user::DeviceArea(RECT{2, 2, 6, 7}, Percent(150)),
              (quorvel::backend::Rect{3, 3, 9, 11}));
}

}  // namespace

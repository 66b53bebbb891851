// The main window on a desktop at 125, 150 and 175 %: its size and place are the logical ones
// times the scale, rounded (halves up); every edge of a gauge lands on the device pixel round(x * s)
// with the colours of scale 1 on both sides; the text is drawn anew at its scaled size, crisp and
// on the rounded baseline; a drag follows the pointer without drift.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/vcl/Display.h"
#include "tests/main/MainWindowFixture.h"

namespace quorvel::testing {
namespace {

using quorvel::backend::MouseButton;
using quorvel::backend::Point;
using quorvel::backend::Rect;

struct ScaleCase {
    int percent;
    Rect bounds;  // the window with memory load, physical, swap, C:, D: (140 x 159 at 349, 107)
};

// round(x * s) with halves up, the rule every edge follows.
int DeviceEdge(int x, int percent) { return static_cast<int>(std::floor(x * percent / 100.0 + 0.5)); }

class FractionalScale : public MainWindowTest, public ::testing::WithParamInterface<ScaleCase> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        SetDisplayScale(Scale());
    }
    void TearDown() override {
        SetDisplayScale(1);
        MainWindowTest::TearDown();
    }
    quorvel::user::Scale Scale() const {
        return quorvel::user::Scale::FromUnits(GetParam().percent * quorvel::user::Scale::kUnit / 100);
    }
    int Edge(int x) const { return DeviceEdge(x, GetParam().percent); }
    Point Corner() { return Point{MainWindow().bounds.left, MainWindow().bounds.top}; }
    // The colour the window shows at a device pixel of its own.
    std::uint32_t Shown(int x, int y) { return display().pixel(WindowIdOf(Form()), x, y); }
    // The gauge as it looks at scale 1, 130 x 20, row by row.
    std::vector<std::uint32_t> AtScaleOne(TGauge& gauge) {
        SetDisplayScale(1);
        std::vector<std::uint32_t> one = PaintedLike(gauge, gauge.Caption(), gauge.ShowProc());
        SetDisplayScale(Scale());
        return one;
    }
};

TEST_P(FractionalScale, TheWindowIsTheRoundedSizeAtTheRoundedPlace) {
    UseDisks(2);
    Start();
    EXPECT_EQ(MainWindow().bounds, GetParam().bounds);
    EXPECT_EQ(MainWindow().framebuffer.size(),
              static_cast<std::size_t>(GetParam().bounds.width() * GetParam().bounds.height()));
    // The program still sees its own layout.
    EXPECT_EQ(Form().Left(), 349);
    EXPECT_EQ(Form().Top(), 107);
    EXPECT_EQ(Form().Width(), 140);
    EXPECT_EQ(Form().Height(), 159);
}

// Rows and columns of the first gauge and of C:'s that hold no text: the black ring, the bar and its
// end. Each window pixel of them covers exactly the device pixels from round(x * s) to
// round((x + 1) * s), in its colour at scale 1, so every edge lies where round(x * s) puts it.
TEST_P(FractionalScale, EveryEdgeOfTheGaugesLandsOnTheRoundedDevicePixel) {
    UseDisks(2);
    Start();
    const int rows[] = {0, 1, 2, 18, 19};       // ring, bar rows above the text, bar row below, ring
    const int columns[] = {0, 1, 2, 128, 129};  // ring, the bar's first columns, the last ones, ring
    for (const int slot : {0, 3}) {
        TGauge& gauge = *Form().Gauges[static_cast<std::size_t>(slot)];
        SCOPED_TRACE(gauge.Caption());
        const std::vector<std::uint32_t> one = AtScaleOne(gauge);
        const TPoint at = gauge.OriginInForm();
        int wrong = 0;
        const auto check = [&](int x, int y) {
            const std::uint32_t expected = one[static_cast<std::size_t>(y * gauge.Width() + x)];
            for (int dy = Edge(at.Y + y); dy < Edge(at.Y + y + 1); ++dy)
                for (int dx = Edge(at.X + x); dx < Edge(at.X + x + 1); ++dx)
                    if (Shown(dx, dy) != expected && ++wrong <= 5)
                        ADD_FAILURE() << "window pixel (" << at.X + x << ", " << at.Y + y << ") at device ("
                                      << dx << ", " << dy << ") is " << std::hex << Shown(dx, dy)
                                      << ", at scale 1 " << expected;
        };
        for (const int y : rows)
            for (int x = 0; x < gauge.Width(); ++x) check(x, y);
        for (const int x : columns)
            for (int y = 0; y < gauge.Height(); ++y) check(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// Probe points of the window, in device pixels: the first gauge's black ring starts on the device
// column and row round(x * s) of window column 5 and row 47 and ends before those of column 135 and
// row 67, with the window's green around it; C:'s bar ends on the device column of its end at
// scale 1.
struct Probe {
    const char* what;
    int x, y;  // device pixels
    bool black;
};

TEST_P(FractionalScale, ProbePointsOfTheFramesAndTheBarEnds) {
    UseDisks(2);
    Start();
    const std::uint32_t green = Shown(Edge(2), Edge(46));
    ASSERT_NE(green, 0x000000u);
    const int x5 = Edge(5), y47 = Edge(47), x135 = Edge(135), y67 = Edge(67);
    const Probe probes[] = {
        {"left of the ring", x5 - 1, y47 + 4, false},         {"the ring's left column", x5, y47 + 4, true},
        {"above the ring", x5 + 4, y47 - 1, false},           {"the ring's top row", x5 + 4, y47, true},
        {"the ring's right column", x135 - 1, y47 + 4, true}, {"right of the ring", x135, y47 + 4, false},
        {"the ring's bottom row", x5 + 4, y67 - 1, true},     {"below the ring", x5 + 4, y67, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(Shown(p.x, p.y), p.black ? 0x000000u : green);
    }
    // C:'s bar: where it ends at scale 1, in its top row (window row 114).
    TGauge& c = *Form().Gauges[3];
    ASSERT_EQ(c.OriginInForm().Y, 113);
    const std::vector<std::uint32_t> one = AtScaleOne(c);
    const std::uint32_t bar = one[static_cast<std::size_t>(1 * c.Width() + 1)];
    int end = 1;  // the first column after the bar
    while (end < c.Width() && one[static_cast<std::size_t>(1 * c.Width() + end)] == bar) ++end;
    ASSERT_GT(end, 10);
    ASSERT_LT(end, 120);
    EXPECT_EQ(Shown(Edge(5 + end) - 1, Edge(114)), bar);
    EXPECT_EQ(Shown(Edge(5 + end), Edge(114)), 0x000000u);
}

// The ink of C:'s percentage (on black, right of its bar): one number per pixel, the brightest
// channel, 0 to 255. `area` in device pixels.
std::vector<int> Ink(const std::vector<std::uint32_t>& pixels, int stride, const Rect& area) {
    std::vector<int> ink;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * stride + x)];
            ink.push_back(static_cast<int>(std::max({p & 0xFFu, (p >> 8) & 0xFFu, (p >> 16) & 0xFFu})));
        }
    return ink;
}

// The share of inked pixels that are only partly covered: an edge drawn sharp has few of them, the
// same text enlarged smoothly has many.
double SoftShare(const std::vector<int>& ink) {
    int inked = 0;
    int soft = 0;
    for (const int v : ink) {
        if (v < 26) continue;
        ++inked;
        if (v < 230) ++soft;
    }
    return inked == 0 ? 1.0 : static_cast<double>(soft) / inked;
}

// The last row holding full ink, -1 for none: below it only the smoothing of the glyphs' feet.
int LastInkRow(const std::vector<int>& ink, int width) {
    int last = -1;
    for (std::size_t i = 0; i < ink.size(); ++i)
        if (ink[i] >= 230) last = static_cast<int>(i) / width;
    return last;
}

TEST_P(FractionalScale, TextIsDrawnAnewCrispOnTheRoundedBaseline) {
    UseDisks(2);
    Start();
    TGauge& c = *Form().Gauges[3];
    const TPoint at = c.OriginInForm();
    const std::vector<std::uint32_t> one = AtScaleOne(c);
    // Columns 100 to 128 and rows 1 to 18 of the gauge: the percentage on black.
    const Rect part{100, 1, 129, 19};
    const std::vector<int> inkOne = Ink(one, c.Width(), part);
    const Rect device{Edge(at.X + part.left), Edge(at.Y + part.top), Edge(at.X + part.right),
                      Edge(at.Y + part.bottom)};
    const int stride = MainWindow().bounds.width();
    const std::vector<int> inkScaled = Ink(MainWindow().framebuffer, stride, device);
    ASSERT_GE(LastInkRow(inkOne, part.width()), 0);

    // Digits and "%" stand on the baseline: their full ink ends on the device row above round(b * s).
    const int baseline = at.Y + part.top + LastInkRow(inkOne, part.width()) + 1;
    EXPECT_EQ(device.top + LastInkRow(inkScaled, device.width()), Edge(baseline) - 1);

    // The same text at scale 1 enlarged smoothly (bilinear), for comparison.
    const double s = GetParam().percent / 100.0;
    std::vector<int> blurred;
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x) {
            const double u = std::clamp((x + 0.5) / s - 0.5, 0.0, part.width() - 1.0);
            const double v = std::clamp((y + 0.5) / s - 0.5, 0.0, part.height() - 1.0);
            const int u0 = static_cast<int>(u), v0 = static_cast<int>(v);
            const int u1 = std::min(u0 + 1, part.width() - 1), v1 = std::min(v0 + 1, part.height() - 1);
            const auto at1 = [&](int i, int j) {
                return inkOne[static_cast<std::size_t>(j * part.width() + i)];
            };
            const double top = at1(u0, v0) + (at1(u1, v0) - at1(u0, v0)) * (u - u0);
            const double bottom = at1(u0, v1) + (at1(u1, v1) - at1(u0, v1)) * (u - u0);
            blurred.push_back(static_cast<int>(top + (bottom - top) * (v - v0)));
        }
    const double sharpOne = SoftShare(inkOne);
    const double sharpScaled = SoftShare(inkScaled);
    const double sharpBlurred = SoftShare(blurred);
    // As sharp as at scale 1 (within a tenth), and clearly sharper than the enlarged copy.
    EXPECT_LE(sharpScaled, sharpOne + 0.1) << sharpScaled << " at scale " << s << ", " << sharpOne << " at 1";
    EXPECT_LT(sharpScaled + 0.1, sharpBlurred) << sharpScaled << " drawn, " << sharpBlurred << " enlarged";
    EXPECT_NE(inkScaled, blurred);
}

// Each case moves the pointer in steps of device pixels, then back the same way. The window follows
// without drift: never further from the pointer's way than a window pixel is wide on the device
// (round(s): 1 device pixel at 1.25, 2 at 1.5 and 1.75), exactly on it whenever the
// way is a whole number of the scale's period (5 device pixels at 1.25, 3 at 1.5, 7 at 1.75), and
// exactly back where it started.
struct DragCase {
    const char* name;
    Point step;
    int steps;
};

TEST_P(FractionalScale, ADragFollowsThePointerWithoutDrift) {
    const DragCase cases[] = {
        {"one move", {30, 21}, 1},      {"two odd moves", {31, -7}, 2}, {"ten small steps", {3, 1}, 10},
        {"back and forth", {-5, 3}, 4}, {"single pixels", {1, 1}, 35},  {"long way", {105, 70}, 3},
    };
    const int period = GetParam().percent == 125 ? 5 : GetParam().percent == 150 ? 3 : 7;
    Start();
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Point from = Corner();
        // A point of the title, off the grid of window pixels.
        const TPoint title = Form().Panel2->OriginInForm();
        const Point grab{from.x + Edge(title.X + 10) + 1, from.y + Edge(title.Y + 5) + 1};
        display().mouseMove(grab.x, grab.y);
        display().mousePress(MouseButton::Left);
        RunFor(10);
        const auto follow = [&](int i) {
            display().mouseMove(grab.x + c.step.x * i, grab.y + c.step.y * i);
            RunFor(10);
            const Point way{c.step.x * i, c.step.y * i};
            const Point moved{Corner().x - from.x, Corner().y - from.y};
            EXPECT_LE(std::abs(moved.x - way.x), Edge(1)) << "step " << i;
            EXPECT_LE(std::abs(moved.y - way.y), Edge(1)) << "step " << i;
            if (way.x % period == 0) EXPECT_EQ(moved.x, way.x) << "step " << i;
            if (way.y % period == 0) EXPECT_EQ(moved.y, way.y) << "step " << i;
        };
        for (int i = 1; i <= c.steps; ++i) follow(i);
        for (int i = c.steps - 1; i >= 0; --i) follow(i);
        display().mouseRelease(MouseButton::Left);
        RunFor(10);
        EXPECT_EQ(Corner(), from);
        Pause();
    }
}

// The desktop's density changes while the program runs (a settings daemon's Xft/DPI): the window
// takes the new scale at once, keeps its place and size in window pixels, is drawn anew, and takes
// its clicks where it is now drawn. A scale the user named does not follow.
class LiveScale : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        FollowDesktopDensity([] { return ChooseDisplayScale(nullptr, nullptr, GetDesktopDpi()); });
    }
    void TearDown() override {
        FollowDesktopDensity(nullptr);
        SetDisplayScale(1);
        MainWindowTest::TearDown();
    }
};

TEST_F(LiveScale, TheWindowTakesTheNewScaleInPlaceAndTakesItsClicksThere) {
    UseDisks(2);
    Start();
    ASSERT_EQ(MainWindow().bounds, (Rect{349, 107, 349 + 140, 107 + 159}));
    const std::vector<std::uint32_t> one = MainWindow().framebuffer;

    struct Step {
        int dpi;
        Rect bounds;
    };
    const Step steps[] = {
        {192, Rect{698, 214, 698 + 280, 214 + 318}},
        {144, Rect{524, 161, 524 + 210, 161 + 239}},
        {96, Rect{349, 107, 349 + 140, 107 + 159}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.dpi);
        display().changeDotsPerInch(step.dpi);
        RunFor(50);
        EXPECT_EQ(MainWindow().bounds, step.bounds);
        EXPECT_EQ(MainWindow().framebuffer.size(),
                  static_cast<std::size_t>(step.bounds.width() * step.bounds.height()));
        EXPECT_EQ(Form().Left(), 349);
        EXPECT_EQ(Form().Top(), 107);
        EXPECT_EQ(Form().Width(), 140);
        // Drawn anew at the new scale: the first gauge's black ring where round(x * s) puts it.
        const int s100 = step.bounds.width() * 100 / 140;
        EXPECT_EQ(display().pixel(WindowIdOf(Form()), DeviceEdge(5, s100), DeviceEdge(47, s100) + 4),
                  0x000000u);
        EXPECT_NE(display().pixel(WindowIdOf(Form()), DeviceEdge(5, s100) - 1, DeviceEdge(47, s100) + 4),
                  0x000000u);
    }
    // Back at 96 dots per inch the window is what it was.
    EXPECT_EQ(MainWindow().framebuffer, one);

    // At 1.5 again, "_" takes its click on its last device pixel.
    display().changeDotsPerInch(144);
    RunFor(50);
    const TPoint hide = Form().Panel6->OriginInForm();
    const int right = DeviceEdge(hide.X + Form().Panel6->Width(), 150) - 1;
    const int bottom = DeviceEdge(hide.Y + Form().Panel6->Height(), 150) - 1;
    display().click(524 + right, 161 + bottom);
    RunFor(10);
    EXPECT_EQ(WindowShown, 0);
}

TEST_F(LiveScale, AScaleTheUserNamedStays) {
    FollowDesktopDensity(nullptr);
    SetDisplayScale(2);
    Start();
    display().changeDotsPerInch(144);
    RunFor(50);
    EXPECT_EQ(MainWindow().bounds, (Rect{698, 214, 698 + 280, 214 + 2 * 137}));
}

INSTANTIATE_TEST_SUITE_P(Desktops, FractionalScale,
                         ::testing::Values(ScaleCase{125, Rect{436, 134, 436 + 175, 134 + 199}},
                                           ScaleCase{150, Rect{524, 161, 524 + 210, 161 + 239}},
                                           ScaleCase{175, Rect{611, 187, 611 + 245, 187 + 278}}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                             return "At" + std::to_string(info.param.percent);
                         });

}  // namespace
}  // namespace quorvel::testing

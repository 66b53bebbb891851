// Where a window goes on monitors of any sizes and places: the first place, a restore and the
// options dialog's centring all pass through this one rule.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/Placement.h"
#include "tests/backend/RectPrinter.h"

namespace quorvel::backend {
namespace {

// The main window with five gauges in full mode: 140 x 159, first asked for at (349, 107).
constexpr int kWidth = 140;
constexpr int kHeight = 159;

// Builds a rectangle from a corner and a size; right and bottom lie one past the last pixel.
// At(349, 107) is {349, 107, 489, 266}.
Rect At(int left, int top, int width = kWidth, int height = kHeight) {
    return Rect{left, top, left + width, top + height};
}

// The order of the areas matters: the first one wins when two are equally near.
struct PlaceCase {
    const char* what;
    std::vector<Rect> areas;  // the monitors' work areas, the primary one first
    Rect wanted;
    Rect placed;
};

// GoogleTest finds this by argument lookup and names a failing case by its text instead of dumping
// the bytes of the struct.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.what; }

class PlaceInside : public ::testing::TestWithParam<PlaceCase> {};

// The size never changes, only the place. On a 400x300 screen the window at (349, 107) would end
// at column 489, so left becomes 400 - 140 = 260, while its bottom at 266 already fits and top
// stays.
TEST_P(PlaceInside, GoesTheLeastDistanceIntoTheNearestWorkArea) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(placeInside(c.wanted, c.areas), c.placed);
}

// The choice between monitors follows the length of the move. Across two of them, the left needs
// 489 - 400 = 89 columns and the right 400 - 349 = 51, so the right one wins. In the tie both need
// 170: 670 - 500 and 700 - 530. A monitor the window fits on comes before a nearer one that is too
// small, and where it fits on none, its top-left corner is kept in sight.
INSTANTIATE_TEST_SUITE_P(
    Desktops, PlaceInside,
    ::testing::Values(
        PlaceCase{
            "one 1024x768 monitor: the designed place", {{0, 0, 1024, 768}}, At(349, 107), At(349, 107)},
        PlaceCase{
            "a 400x300 screen: the buttons come onto it", {{0, 0, 400, 300}}, At(349, 107), At(260, 107)},
        PlaceCase{"scale 4 on 1024x768: the window, four times larger, comes in from off the screen",
                  {{0, 0, 1024, 768}},
                  At(1396, 428, 560, 636),
                  At(464, 132, 560, 636)},
        PlaceCase{"taller than the screen: its top shows",
                  {{0, 0, 400, 300}},
                  At(349, 107, 140, 643),
                  At(260, 0, 140, 643)},
        PlaceCase{"larger than the screen both ways: its top-left corner shows",
                  {{0, 0, 400, 300}},
                  At(1396, 428, 560, 636),
                  At(0, 0, 560, 636)},
        PlaceCase{"in the gap above a lower, smaller monitor: down into it",
                  {{0, 424, 1024, 1024}, {1024, 0, 2304, 1024}},
                  At(349, 107),
                  At(349, 424)},
        PlaceCase{"across two monitors: wholly into the one it needs the shorter move for",
                  {{0, 0, 400, 300}, {400, 0, 1424, 768}},
                  At(349, 107),
                  At(400, 107)},
        PlaceCase{"too large for the nearer monitor: onto the one it fits on",
                  {{0, 0, 400, 300}, {400, 0, 1424, 768}},
                  At(-38, -15, 476, 330),
                  At(400, 0, 476, 330)},
        PlaceCase{"too large for every monitor: the top-left corner of the nearest",
                  {{0, 0, 400, 300}, {400, 0, 800, 300}},
                  At(-38, -15, 476, 330),
                  At(0, 0, 476, 330)},
        PlaceCase{"inside a monitor that is not the primary one: stays",
                  {{1280, 0, 2304, 600}, {0, 0, 1280, 1024}},
                  At(349, 107),
                  At(349, 107)},
        PlaceCase{"under a top panel: just below it", {{0, 24, 1024, 768}}, At(349, 10), At(349, 24)},
        PlaceCase{"over a bottom panel: just above it", {{0, 0, 1024, 744}}, At(349, 600), At(349, 585)},
        PlaceCase{
            "left of and above the screen: into its corner", {{0, 0, 1024, 768}}, At(-500, -20), At(0, 0)},
        PlaceCase{"as near to two monitors: the primary one",
                  {{0, 0, 500, 500}, {700, 0, 1200, 500}},
                  At(530, 100),
                  At(360, 100)},
        PlaceCase{"an empty work area is passed over",
                  {{0, 0, 0, 0}, {1024, 0, 2048, 768}},
                  At(349, 107),
                  At(1024, 107)},
        PlaceCase{"no monitor known: where it was asked for", {}, At(349, 107), At(349, 107)}));

struct TouchCase {
    const char* what;
    Rect window;
    bool touches;
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.what; }

class TouchesAny : public ::testing::TestWithParam<TouchCase> {};

// Right and bottom edges are exclusive, so a window that starts where a monitor ends shares
// nothing with it.
TEST_P(TouchesAny, OnlyASharedPixelCounts) {
    // A 1024x768 monitor with a 640x480 one to its right, top-aligned.
    const std::vector<Rect> areas{{0, 0, 1024, 768}, {1024, 0, 1664, 480}};
    EXPECT_EQ(touchesAny(GetParam().window, areas), GetParam().touches);
}

// At(-140, 107) ends at column 0, just short of the screen, and At(1664, 0) starts just past it.
// At(1100, 500) is inside the box around both monitors but below row 480, where the smaller one
// ends, so a test against that box would get it wrong.
INSTANTIATE_TEST_SUITE_P(
    Windows, TouchesAny,
    ::testing::Values(TouchCase{"inside", At(349, 107), true},
                      TouchCase{"one pixel in, at the bottom-right corner", At(1023, 767), true},
                      TouchCase{"on the smaller monitor", At(1500, 300), true},
                      TouchCase{"in the gap below the smaller monitor", At(1100, 500), false},
                      TouchCase{"touching the right edge from outside", At(1664, 0), false},
                      TouchCase{"left of the screen", At(-140, 107), false}));

// Each monitor is given as its whole bounds, then its work area. The one further right stands
// first here, so sorting by position would fail; placeInside relies on this order to prefer the
// primary one.
TEST(WorkAreas, AreTakenInTheMonitorsOrder) {
    const std::vector<Monitor> monitors{{{1024, 0, 2304, 1024}, {1024, 0, 2304, 1000}},
                                        {{0, 0, 1024, 768}, {0, 24, 1024, 768}}};
    EXPECT_EQ(workAreas(monitors), (std::vector<Rect>{{1024, 0, 2304, 1000}, {0, 24, 1024, 768}}));
}

// Two monitors side by side, the right one (primary) larger with a bottom panel, the left one with
// a top panel; then a gap and a third, lower monitor without a panel.
TEST(WorkAreaAt, IsThatOfTheMonitorShowingThePointOrTheNearest) {
    const std::vector<Monitor> monitors{{{1024, 0, 2304, 1024}, {1024, 0, 2304, 1000}},
                                        {{0, 0, 1024, 768}, {0, 24, 1024, 768}},
                                        {{2400, 500, 3200, 1100}, {2400, 500, 3200, 1100}}};
    // A point on a panel still gets its monitor's work area, though that area does not contain it:
    // (2290, 1010) lies below row 1000. In the gap, (2380, 600) is 20 columns from the third
    // monitor and over 70 from the primary. Column 1023 is still the left one's, as its right edge
    // 1024 is exclusive.
    const struct {
        const char* what;
        Point point;
        Rect area;
    } cases[] = {
        {"inside the primary", {1500, 400}, {1024, 0, 2304, 1000}},
        {"on the primary's panel", {2290, 1010}, {1024, 0, 2304, 1000}},
        {"the left one's last column", {1023, 300}, {0, 24, 1024, 768}},
        {"on the left one's panel", {10, 5}, {0, 24, 1024, 768}},
        {"below the left one, nearest to it", {500, 900}, {0, 24, 1024, 768}},
        {"in the gap, nearer the third", {2380, 600}, {2400, 500, 3200, 1100}},
        {"left of everything", {-50, 100}, {0, 24, 1024, 768}},
    };
    for (const auto& c : cases) EXPECT_EQ(workAreaAt(c.point, monitors), c.area) << c.what;
    // Without monitors there is no area to give, and the caller has to handle that; an empty
    // rectangle would look like a real answer.
    EXPECT_EQ(workAreaAt({0, 0}, {}), std::nullopt);
}

}  // namespace
}  // namespace quorvel::backend

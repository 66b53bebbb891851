// The monitors from what an X server and a window manager say: heads in the server's order with
// the primary one first, mirrors counted once, and each monitor's part of _NET_WORKAREA.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/x11/x11_monitors.h"
#include "tests/backend/RectPrinter.h"

namespace quorvel::backend::x11 {
namespace {

// One row of the table, filled by position, so the order of the fields matters. A Rect holds left,
// top, right and bottom, while workAreas holds x, y, width and height: the values 0, 30, 1280, 994
// are the Rect {0, 30, 1280, 1024}.
struct MonitorsCase {
    const char* what;
    std::vector<Rect> heads;
    // Index into heads as given, with mirrors and empty heads still counted.
    std::size_t primary;
    std::vector<unsigned long> workAreas;  // four per desktop
    unsigned long desktop;
    // Each entry pairs a monitor's bounds with its work area, in that order.
    std::vector<Monitor> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MonitorsCase; a failing row then shows its description instead of raw bytes.
void PrintTo(const MonitorsCase& c, std::ostream* os) { *os << c.what; }

class MonitorsFrom : public ::testing::TestWithParam<MonitorsCase> {};

// The size passed last is the whole screen, which becomes the single monitor when heads is empty.
TEST_P(MonitorsFrom, GiveEachHeadItsPartOfTheWorkArea) {
    const MonitorsCase& c = GetParam();
    EXPECT_EQ(monitorsFrom(c.heads, c.primary, c.workAreas, c.desktop, Size{2304, 1024}), c.expected);
}

// The heads differ in height on purpose: a work area ending at 1000 cuts kLeft from 1024 to 1000
// but leaves kRight, which ends at 600, whole.
const Rect kLeft{0, 0, 1280, 1024};
const Rect kRight{1280, 0, 2304, 600};

// Desktop n starts at value 4n. Desktop 1 reads values 4 to 7; desktop 5 would start at value 20,
// past the end, and gets the first four.
INSTANTIATE_TEST_SUITE_P(
    Servers, MonitorsFrom,
    ::testing::Values(
        MonitorsCase{"no head named: the screen", {}, 0, {}, 0, {{{0, 0, 2304, 1024}, {0, 0, 2304, 1024}}}},
        MonitorsCase{
            "two heads, no window manager", {kLeft, kRight}, 0, {}, 0, {{kLeft, kLeft}, {kRight, kRight}}},
        MonitorsCase{"the primary one second in the server's list",
                     {kLeft, kRight},
                     1,
                     {},
                     0,
                     {{kRight, kRight}, {kLeft, kLeft}}},
        MonitorsCase{"a mirrored head and an empty one count once and not at all",
                     {kLeft, kLeft, Rect{}, kRight},
                     0,
                     {},
                     0,
                     {{kLeft, kLeft}, {kRight, kRight}}},
        MonitorsCase{"a bottom panel across the screen",
                     {kLeft, kRight},
                     0,
                     {0, 0, 2304, 1000},
                     0,
                     {{kLeft, {0, 0, 1280, 1000}}, {kRight, kRight}}},
        MonitorsCase{"the second desktop's work area",
                     {kLeft},
                     0,
                     {0, 0, 1280, 1024, 0, 30, 1280, 994},
                     1,
                     {{kLeft, {0, 30, 1280, 1024}}}},
        MonitorsCase{"a desktop the values do not reach: the first one's",
                     {kLeft},
                     0,
                     {0, 30, 1280, 994},
                     5,
                     {{kLeft, {0, 30, 1280, 1024}}}},
        MonitorsCase{"a work area that holds nothing of a head: the whole head",
                     {kLeft, kRight},
                     0,
                     {0, 700, 1280, 324},
                     0,
                     {{kLeft, {0, 700, 1280, 1024}}, {kRight, kRight}}},
        MonitorsCase{"fewer than four values: no work area", {kLeft}, 0, {0, 30, 1280}, 0, {{kLeft, kLeft}}},
        MonitorsCase{"absurd values stay within reach of the arithmetic",
                     {kLeft},
                     0,
                     {0, 0, ~0UL, ~0UL},
                     0,
                     {{kLeft, kLeft}}}));

}  // namespace
}  // namespace quorvel::backend::x11

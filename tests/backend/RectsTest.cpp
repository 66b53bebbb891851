// The rectangle arithmetic every backend clips and joins with, and the held-button bits.
#include <gtest/gtest.h>

#include "platform/backend/Rects.h"
#include "tests/backend/RectPrinter.h"

namespace quorvel::backend {
namespace {

// The common part takes the larger left and top and the smaller right and bottom: {0, 0, 10, 10}
// and {5, 6, 20, 20} give {5, 6, 10, 10}. Touching edges would leave {10, 0, 10, 10} that way, but
// the result must be the plain {} so that empty results compare equal.
TEST(RectsTest, IntersectKeepsTheCommonPartAndGivesOneEmptyRectForNone) {
    struct Case {
        const char* what;
        Rect a, b, expected;
    };
    const Case cases[] = {
        {"overlapping corners", {0, 0, 10, 10}, {5, 6, 20, 20}, {5, 6, 10, 10}},
        {"one inside the other", {2, 3, 8, 9}, {0, 0, 140, 120}, {2, 3, 8, 9}},
        {"a frame sticking out of a window on every side",
         {-10, -5, 200, 300},
         {0, 0, 140, 120},
         {0, 0, 140, 120}},
        {"edges that touch share no pixel", {0, 0, 10, 10}, {10, 0, 20, 10}, {}},
        {"apart", {0, 0, 10, 10}, {30, 40, 50, 60}, {}},
        {"an empty one", {10, 10, 10, 20}, {0, 0, 140, 120}, {}},
    };
    // Swapping the arguments must change nothing, so a rule that favours one side fails here.
    for (const Case& c : cases) {
        EXPECT_EQ(intersect(c.a, c.b), c.expected) << c.what;
        EXPECT_EQ(intersect(c.b, c.a), c.expected) << c.what << ", the other way round";
    }
}

// The box takes the smallest left and top and the largest right and bottom. Without the check for
// empty ones, {100, 100, 100, 120} would stretch {30, 40, 50, 60} to {30, 40, 100, 120}.
TEST(RectsTest, UniteHoldsBothAndAnEmptyOneAddsNothing) {
    struct Case {
        const char* what;
        Rect a, b, expected;
    };
    const Case cases[] = {
        {"two digits of a caption", {40, 24, 46, 33}, {61, 26, 67, 31}, {40, 24, 67, 33}},
        {"one inside the other", {0, 0, 140, 60}, {5, 20, 135, 40}, {0, 0, 140, 60}},
        {"apart, on a diagonal", {-5, -5, 0, 0}, {10, 10, 12, 14}, {-5, -5, 12, 14}},
        // An empty rectangle at the origin must not stretch the box to (0, 0).
        {"an empty one at the origin", {}, {30, 40, 50, 60}, {30, 40, 50, 60}},
        {"an empty one elsewhere", {100, 100, 100, 120}, {30, 40, 50, 60}, {30, 40, 50, 60}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unite(c.a, c.b), c.expected) << c.what;
        EXPECT_EQ(unite(c.b, c.a), c.expected) << c.what << ", the other way round";
    }
}

// Each button has a bit of its own, so held buttons can be combined: left and middle together make
// 5. None adds nothing.
TEST(RectsTest, ButtonBitsAreTheHeldMaskTheToolkitReads) {
    struct Case {
        MouseButton button;
        unsigned bit;
    };
    const Case cases[] = {{MouseButton::Left, 1u},
                          {MouseButton::Right, 2u},
                          {MouseButton::Middle, 4u},
                          {MouseButton::None, 0u}};
    for (const Case& c : cases) EXPECT_EQ(buttonBit(c.button), c.bit) << static_cast<int>(c.button);
}

}  // namespace
}  // namespace quorvel::backend

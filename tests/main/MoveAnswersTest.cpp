// However the window manager answers the program's own moves (late, never, by its frame, somewhere
// else, with or without saying so), the next click lands where the pointer is on the window.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/main/MainWindowFixture.h"

namespace quorvel::testing {
namespace {

using quorvel::backend::MouseButton;
using quorvel::backend::Point;
using quorvel::backend::headless::MoveAnswers;

struct AnswerCase {
    const char* name;
    MoveAnswers answers;
    Point landed;  // where the window is once the drag from (349, 107) by (-40, +20) is answered
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// The drag asks for (309, 127).
const AnswerCase kAnswerCases[] = {
    {"AtOnce", {}, {309, 127}},
    {"Late", {true, 50, {}, false}, {309, 127}},
    {"Never", {false, 0, {}, false}, {349, 107}},
    {"NeverAndLate", {false, 40, {}, false}, {349, 107}},
    {"OffsetByAFrameAndSaid", {true, 5, {1, 22}, true}, {310, 149}},
    {"OffsetByAFrameUnsaid", {true, 5, {1, 22}, false}, {310, 149}},
    {"ElsewhereUnsaid", {true, 20, {200, 150}, false}, {509, 277}},
};

class MoveAnswer : public MainWindowTest, public ::testing::WithParamInterface<AnswerCase> {
protected:
    // A point of a control, relative to the window's top-left corner.
    Point InWindow(const TControl& control, int x, int y) {
        const TPoint p = control.ClientToScreen(TPoint{x, y});
        return Point{p.X - Form().Left(), p.Y - Form().Top()};
    }

    // The user's drag by the title strip, in four steps of (-10, +5).
    void DragTitle() {
        const Point title = InWindow(*Form().Panel2, 10, 5);
        const Point grab{349 + title.x, 107 + title.y};
        display().mouseMove(grab.x, grab.y);
        display().mousePress(MouseButton::Left);
        RunFor(10);
        for (int step = 1; step <= 4; ++step) {
            display().mouseMove(grab.x - 10 * step, grab.y + 5 * step);
            RunFor(10);
        }
        display().mouseRelease(MouseButton::Left);
        RunFor(10);
    }
};

TEST_P(MoveAnswer, TheNextClickLandsWhereTheWindowIs) {
    const AnswerCase& c = GetParam();
    Start();
    const Point hide = InWindow(*Form().Panel6, 5, 5);
    display().setMoveAnswers(c.answers);
    DragTitle();
    RunFor(300);
    ASSERT_EQ(MainWindow().bounds.left, c.landed.x);
    ASSERT_EQ(MainWindow().bounds.top, c.landed.y);
    Pause();

    // A move of the pointer onto the window says where it is; the program follows.
    display().mouseMove(c.landed.x + hide.x, c.landed.y + hide.y);
    RunFor(10);
    EXPECT_EQ(Form().Left(), c.landed.x);
    EXPECT_EQ(Form().Top(), c.landed.y);
    // "_" where it is drawn hides the window.
    display().click(c.landed.x + hide.x, c.landed.y + hide.y);
    RunFor(10);
    EXPECT_EQ(WindowShown, 0);
    EXPECT_FALSE(MainWindow().visible);
}

// A click straight after the move's answer is due, with no move of the pointer before it: the
// press itself says where the window is.
TEST_P(MoveAnswer, APressAloneFindsTheWindow) {
    const AnswerCase& c = GetParam();
    Start();
    const Point hide = InWindow(*Form().Panel6, 5, 5);
    display().setMoveAnswers(c.answers);
    DragTitle();
    RunFor(300);
    Pause();
    display().click(c.landed.x + hide.x, c.landed.y + hide.y);
    RunFor(10);
    EXPECT_EQ(WindowShown, 0);
    EXPECT_FALSE(MainWindow().visible);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, MoveAnswer, ::testing::ValuesIn(kAnswerCases),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel::testing

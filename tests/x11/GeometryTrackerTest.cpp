// Telling the window manager's moves from late answers to the program's own requests.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/backend/x11/x11_geometry.h"

namespace quorvel::backend::x11 {
namespace {

constexpr Rect at(int left, int top) { return Rect{left, top, left + 140, top + 159}; }

struct Step {
    enum { Request, Report } kind;
    Rect bounds;
    Millis time;
    std::optional<Rect> follow;  // for reports: what the program must follow, if anything
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

TEST(GeometryTracker, FollowsMovesBySomeoneElseAndIgnoresStaleAnswers) {
    const Case cases[] = {
        {"a move by the window manager", {{Step::Report, at(500, 300), 0, at(500, 300)}}},
        {"an own request answered",
         {{Step::Request, at(360, 107), 0, {}}, {Step::Report, at(360, 107), 5, at(360, 107)}}},
        {"a drag's answers lag behind its requests",
         {{Step::Request, at(360, 107), 0, {}},
          {Step::Request, at(370, 107), 1, {}},
          {Step::Request, at(370, 117), 2, {}},
          {Step::Report, at(360, 107), 3, std::nullopt},
          {Step::Report, at(370, 107), 4, std::nullopt},
          {Step::Report, at(370, 117), 5, at(370, 117)}}},
        {"an answer skipped by the window manager",
         {{Step::Request, at(360, 107), 0, {}},
          {Step::Request, at(380, 107), 1, {}},
          {Step::Report, at(380, 107), 3, at(380, 107)}}},
        {"the window manager repeats the last place during a drag",
         {{Step::Report, at(349, 107), 0, at(349, 107)},
          {Step::Request, at(360, 107), 1, {}},
          {Step::Report, at(349, 107), 2, std::nullopt},
          {Step::Report, at(360, 107), 3, at(360, 107)}}},
        {"the window manager places a request elsewhere",
         {{Step::Request, at(-50, 107), 0, {}}, {Step::Report, at(0, 107), 2, at(0, 107)}}},
        {"an unanswered request expires",
         {{Step::Report, at(349, 107), 0, at(349, 107)},
          {Step::Request, at(600, 300), 1, {}},
          {Step::Report, at(349, 107), 500, std::nullopt},
          {Step::Report, at(349, 107), 2000, at(349, 107)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeometryTracker tracker;
        int index = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(index++);
            if (step.kind == Step::Request) {
                tracker.requested(step.bounds, step.time);
            } else {
                EXPECT_EQ(tracker.configured(step.bounds, step.time), step.follow);
            }
        }
    }
}

// Whether the place asked for still stands against what a pointer event says: only while an
// answer may still be on its way.
TEST(GeometryTracker, ABeliefLastsAsLongAsAnAnswerTakes) {
    struct BeliefCase {
        const char* what;
        Millis asked;  // -1: never asked
        Millis seenAt;
        bool answered;
        bool stands;
    };
    const BeliefCase cases[] = {
        {"nothing asked", -1, 1000, false, false},
        {"asked a moment ago", 1000, 1030, false, true},
        {"asked after the event", 1000, 990, false, true},
        {"unanswered for longer than an answer takes", 1000, 1150, false, false},
        {"answered", 1000, 1030, true, false},
    };
    for (const BeliefCase& c : cases) {
        SCOPED_TRACE(c.what);
        GeometryTracker tracker;
        tracker.configured(at(349, 107), 0);
        if (c.asked >= 0) tracker.requested(at(600, 300), c.asked);
        if (c.answered) tracker.configured(at(600, 300), c.asked + 5);
        EXPECT_EQ(tracker.awaiting(c.seenAt, 100), c.stands);
    }
}

// The window seen elsewhere by the pointer: no request of the program's explains that any more.
TEST(GeometryTracker, APlaceSeenByThePointerEndsTheWaitForAnswers) {
    GeometryTracker tracker;
    tracker.requested(at(349, 107), 0);
    tracker.seen(at(350, 129));
    EXPECT_FALSE(tracker.awaiting(1, 100));
}

// A drag that got no answer since its press is one the window manager refuses; one answer says
// otherwise, however late the next ones are.
TEST(GeometryTracker, TellsWhetherAnyRequestWasAnsweredSinceAMoment) {
    GeometryTracker tracker;
    // The place asked for at the map, never confirmed: no part of a drag begun later.
    tracker.requested(at(349, 107), 0);
    EXPECT_FALSE(tracker.overdue(1300, 250, 1000));
    tracker.requested(at(360, 107), 1000);
    tracker.requested(at(370, 107), 1010);
    EXPECT_FALSE(tracker.answeredSince(1000));
    EXPECT_FALSE(tracker.overdue(1200, 250, 1000));
    EXPECT_TRUE(tracker.overdue(1300, 250, 1000));
    tracker.configured(at(370, 107), 1400);
    EXPECT_TRUE(tracker.answeredSince(1000));
    EXPECT_FALSE(tracker.answeredSince(1500));
    EXPECT_FALSE(tracker.overdue(1405, 250, 1000));
}

TEST(FrameExtents, TakesFourValuesOfARealFrameOnly) {
    EXPECT_EQ(frameExtentsFrom({1, 1, 22, 1}), (FrameExtents{1, 1, 22, 1}));
    EXPECT_EQ(frameExtentsFrom({0, 0, 0, 0}), FrameExtents{});
    EXPECT_EQ(frameExtentsFrom({1, 1, 22}), std::nullopt);
    EXPECT_EQ(frameExtentsFrom({1, 1, 22, 1, 5}), std::nullopt);
    EXPECT_EQ(frameExtentsFrom({1, 1, 0xFFFFFFFFul, 1}), std::nullopt);
    // Asked for its frame's place, a window decorated so lands its content where it belongs.
    EXPECT_EQ(requestCorner(Point{349, 107}, FrameExtents{1, 1, 22, 1}), (Point{348, 85}));
}

}  // namespace
}  // namespace quorvel::backend::x11

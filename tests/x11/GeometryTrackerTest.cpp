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

}  // namespace
}  // namespace quorvel::backend::x11

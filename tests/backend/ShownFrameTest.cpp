// A present sends only what the display does not show yet: changed pixels, grouped into few
// rectangles, and whatever the display has lost.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/ShownFrame.h"
#include "tests/backend/RectPrinter.h"

namespace quorvel::backend {
namespace {

constexpr int kW = 140;
// Cases below write the edges as plain numbers, such as the pixel {7, 59, 8, 60} in the last row,
// so they depend on this size.
constexpr int kH = 60;

// A whole black picture whose rows follow each other without padding, so its stride equals its
// width. The view points into the vector and holds only as long as the frame does.
struct Frame {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kW * kH, 0x000000);
    PixelView view() const { return {pixels.data(), kW, kH, kW}; }
    // What `shown` takes of this frame's `area`.
    std::vector<Rect> into(ShownFrame& shown, Rect area) const {
        // The full window size goes along with the pixels of the area alone, which partOf cuts out
        // of the view.
        return shown.take({kW, kH}, area, partOf(view(), area));
    }
    // Does no range check, so the callers must stay inside kW x kH.
    void set(int x, int y, std::uint32_t colour) { pixels[static_cast<std::size_t>(y * kW + x)] = colour; }
    void fill(Rect r, std::uint32_t colour) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) set(x, y, colour);
    }
};

// A frame the display shows already, as after the first present.
struct Shown {
    // Both members exist before the constructor body runs, and its take leaves the two equal. What
    // a test then gets back comes only from its own changes or losses.
    Frame frame;
    ShownFrame shown;
    Shown() { frame.into(shown, {0, 0, kW, kH}); }
};

// The last present returns the whole frame although its middle was sent before and every pixel is
// black: pixels never sent count as unknown, not as equal.
TEST(ShownFrameTest, TheFirstPresentSendsTheWholeRegionAndTheSameFrameAgainNothing) {
    Frame frame;
    ShownFrame shown;
    EXPECT_EQ(frame.into(shown, {5, 20, 135, 40}), (std::vector<Rect>{{5, 20, 135, 40}}));
    EXPECT_TRUE(frame.into(shown, {5, 20, 135, 40}).empty());
    // Pixels outside the first region were never sent.
    EXPECT_EQ(frame.into(shown, {0, 0, kW, kH}), (std::vector<Rect>{{0, 0, kW, kH}}));
}

// The limit lies between 15 and 16 unchanged columns. Digits ending at 46 and starting at 61 leave
// 15 and go as one box over both; a bar starting at 62 leaves 16 and goes by itself.
TEST(ShownFrameTest, ChangedPixelsGoInTightRectanglesJoinedAcrossShortGaps) {
    struct Case {
        const char* what;
        std::vector<Rect> changes;
        std::vector<Rect> sent;
    };
    const std::vector<Case> cases = {
        {"one digit", {{60, 24, 66, 33}}, {{60, 24, 66, 33}}},
        {"one pixel", {{7, 59, 8, 60}}, {{7, 59, 8, 60}}},
        {"two digits 15 columns apart are one request",
         {{40, 24, 46, 33}, {61, 26, 67, 31}},
         {{40, 24, 67, 33}}},
        {"a digit and a bar end 16 columns apart are two",
         {{40, 24, 46, 33}, {62, 21, 63, 39}},
         {{40, 24, 46, 33}, {62, 21, 63, 39}}},
        {"the whole gauge", {{5, 20, 135, 40}}, {{5, 20, 135, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh pair, so nothing sent in one case can hide a change in the
        // next.
        Shown s;
        for (const Rect& r : c.changes) s.frame.fill(r, 0xFFFF00);
        EXPECT_EQ(s.frame.into(s.shown, {0, 0, kW, kH}), c.sent);
        EXPECT_TRUE(s.frame.into(s.shown, {0, 0, kW, kH}).empty()) << "sent once only";
    }
}

// The whole frame turns blue, yet only the named region is sent; the caller answers for naming all
// that changed. A region beyond the frame is cut to it: {-5, 50, 300, 90} becomes {0, 50, 140,
// 60}.
TEST(ShownFrameTest, OnlyTheRegionSaidToChangeIsLookedAt) {
    Shown s;
    s.frame.fill({0, 0, kW, kH}, 0x0000FF);
    EXPECT_EQ(s.frame.into(s.shown, {10, 10, 20, 20}), (std::vector<Rect>{{10, 10, 20, 20}}));
    EXPECT_EQ(s.frame.into(s.shown, {-5, 50, 300, 90}), (std::vector<Rect>{{0, 50, kW, kH}}))
        << "clipped to the frame";
}

// A loss stays noted until it is sent, piece by piece if need be. Of {30, 10, 50, 25}, the region
// from column 40 takes the right half, and {30, 10, 40, 25} waits for the next present.
TEST(ShownFrameTest, WhatTheDisplayLostIsSentAgainThoughUnchanged) {
    Shown s;
    s.shown.forget({30, 10, 50, 25});
    EXPECT_EQ(s.frame.into(s.shown, {40, 0, kW, kH}), (std::vector<Rect>{{40, 10, 50, 25}}))
        << "the part of the loss inside the region";
    EXPECT_EQ(s.frame.into(s.shown, {0, 0, kW, kH}), (std::vector<Rect>{{30, 10, 40, 25}}))
        << "the rest of it with the next present";
    EXPECT_TRUE(s.frame.into(s.shown, {0, 0, kW, kH}).empty());

    // A change above a lost area in the same columns: one rectangle over both.
    s.shown.forget({30, 30, 40, 40});
    // Only pixel (35, 5) changes, 25 rows above the loss, but rows between are bridged where
    // columns overlap, so the box runs from row 5 to 40.
    s.frame.set(35, 5, 0xFF0000);
    EXPECT_EQ(s.frame.into(s.shown, {0, 0, kW, kH}), (std::vector<Rect>{{30, 5, 40, 40}}));
}

// Forty single pixels on a falling line, from {0, 0, 1, 1} to {78, 39, 79, 40}, which gives the
// edges 0, 79 and 40 below. Only the outer ends are checked, not the number of rectangles.
TEST(ShownFrameTest, ManyLossesAreSentAsOneBox) {
    Shown s;
    for (int i = 0; i < 40; ++i) s.shown.forget({2 * i, i, 2 * i + 1, i + 1});
    const std::vector<Rect> sent = s.frame.into(s.shown, {0, 0, kW, kH});
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().left, 0);
    EXPECT_EQ(sent.back().right, 79);
    EXPECT_EQ(sent.back().bottom, 40);
    EXPECT_TRUE(s.frame.into(s.shown, {0, 0, kW, kH}).empty());
}

// The size falls to 0 x 0 with the pixels, so the next take starts like a first one: it sends its
// region unchanged or not and sets the size again.
TEST(ShownFrameTest, AfterAReleaseNothingIsKeptAndTheNextTakeSendsEverything) {
    Shown s;
    s.shown.release();
    EXPECT_EQ(s.shown.pixels().pixels, nullptr);
    EXPECT_EQ(s.shown.size(), (Size{0, 0}));
    EXPECT_EQ(s.frame.into(s.shown, {5, 20, 135, 40}), (std::vector<Rect>{{5, 20, 135, 40}}));
    EXPECT_EQ(s.shown.size(), (Size{kW, kH}));
}

// The wider frame is as black as the old one, so comparing pixels would find nothing to send; the
// new size alone has to cause it.
TEST(ShownFrameTest, AFrameOfANewSizeIsSentWhole) {
    Shown s;
    std::vector<std::uint32_t> wider(static_cast<std::size_t>((kW + 20) * kH), 0);
    EXPECT_EQ(s.shown.take({kW + 20, kH}, {0, 0, kW + 20, kH}, {wider.data(), kW + 20, kH, kW + 20}),
              (std::vector<Rect>{{0, 0, kW + 20, kH}}));
}

// A repaint hands over the pixels of its own region only: they are compared and kept at their place
// in the window, and the rest of the window stays as shown.
TEST(ShownFrameTest, PixelsOfARegionAloneLandInTheirPlace) {
    Shown s;
    s.frame.fill({0, 0, kW, kH}, 0x0000FF);
    s.frame.into(s.shown, {0, 0, kW, kH});
    // A 10 x 5 region at (50, 20), in rows of 16 pixels, one of them changed.
    std::vector<std::uint32_t> part(16 * 5, 0x0000FF);
    // Row 2, column 3 of the region, which in the window is (50 + 3, 20 + 2) = (53, 22). Reading
    // the rows with a step of 10 instead of 16 would find it elsewhere.
    part[2 * 16 + 3] = 0xFF0000;
    EXPECT_EQ(s.shown.take({kW, kH}, {50, 20, 60, 25}, {part.data(), 10, 5, 16}),
              (std::vector<Rect>{{53, 22, 54, 23}}));
    // This view is read again after the next take, so a take of the same size has to keep the
    // pixels where they are.
    const PixelView shown = s.shown.pixels();
    const auto at = [&](int x, int y) {
        return shown.pixels[static_cast<std::size_t>(y * shown.stride + x)];
    };
    EXPECT_EQ(at(53, 22), 0xFF0000u);
    EXPECT_EQ(at(52, 22), 0x0000FFu);
    EXPECT_EQ(at(59, 24), 0x0000FFu);
    // Where a region runs off the window, only its part inside is read.
    part.assign(part.size(), 0x00FF00);
    // The region is {136, 58, 146, 63}, of which only 4 columns and 2 rows lie in the window.
    // Pixel (135, 59), just left of it, must keep its blue.
    EXPECT_EQ(s.shown.take({kW, kH}, {kW - 4, kH - 2, kW + 6, kH + 3}, {part.data(), 10, 5, 16}),
              (std::vector<Rect>{{kW - 4, kH - 2, kW, kH}}));
    EXPECT_EQ(at(kW - 1, kH - 1), 0x00FF00u);
    EXPECT_EQ(at(kW - 5, kH - 1), 0x0000FFu);
}

// The same limit of 15 holds here for rows as for columns. The bridging case needs repeated
// joining: {12, 0, 38, 4} first joins one neighbour, and only the grown box, 2 columns short of
// the other, takes that in too and gives {0, 0, 50, 10}.
TEST(ShownFrameTest, AreasOfOneTickJoinWhenTheyTouchOrLieClose) {
    struct Case {
        const char* what;
        std::vector<Rect> added;
        std::vector<Rect> waiting;
    };
    const std::vector<Case> cases = {
        {"16 rows apart", {{0, 0, 10, 10}, {0, 26, 10, 40}}, {{0, 0, 10, 10}, {0, 26, 10, 40}}},
        {"15 rows and columns apart", {{0, 0, 10, 10}, {25, 25, 30, 30}}, {{0, 0, 30, 30}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 20, 20}}, {{0, 0, 20, 20}}},
        {"15 columns apart", {{0, 0, 10, 10}, {25, 2, 30, 8}}, {{0, 0, 30, 10}}},
        {"16 columns apart", {{0, 0, 10, 10}, {26, 2, 30, 8}}, {{0, 0, 10, 10}, {26, 2, 30, 8}}},
        {"a third that bridges two", {{0, 0, 10, 10}, {40, 0, 50, 10}, {12, 0, 38, 4}}, {{0, 0, 50, 10}}},
        {"empty", {{0, 0, 10, 10}, {3, 3, 3, 9}}, {{0, 0, 10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Rect> waiting;
        for (const Rect& r : c.added) addArea(waiting, r);
        EXPECT_EQ(waiting, c.waiting);
    }
}

}  // namespace
}  // namespace quorvel::backend

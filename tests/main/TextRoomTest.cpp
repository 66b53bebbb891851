// The texts fit their places with the faces the program really gets: the widest figures of
// today's machines leave room before the percentage (full mode) or the gauge's edge (compact
// mode), and the subtitle's own lines fit the subtitle.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/main/MainWindowFixture.h"

namespace quorvel::testing {
namespace {

class TextRoom : public MainWindowTest {
protected:
    // 64 GiB of memory free of 128, and a 1 TB disk (10^12 bytes) half used: the widest figures a
    // machine of today gives, at 50 %.
    void UseTheWidestFigures() {
        machine->SetMemory(134217522, 67108761, 2048, 1024);
        machine->Volume('C') = ScriptedVolume{244140625, 488281250, false};
    }

    // The first and the last column of `drawn` that differ from `plain` (both `width` wide).
    struct Ink {
        int first = -1;
        int last = -1;
    };
    static Ink InkOf(const std::vector<std::uint32_t>& drawn, const std::vector<std::uint32_t>& plain,
                     int width) {
        Ink ink;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            if (drawn[i] == plain[i]) continue;
            const int x = static_cast<int>(i % static_cast<std::size_t>(width));
            if (ink.first < 0 || x < ink.first) ink.first = x;
            if (x > ink.last) ink.last = x;
        }
        return ink;
    }
    // Where the caption ends (its last column + 1) and where the percentage starts, each painted
    // alone on the gauge.
    struct Room {
        int captionEnd = 0;
        int percentageStart = 0;
    };
    static Room RoomOf(TGauge& gauge) {
        const std::vector<std::uint32_t> bare = PaintedLike(gauge, "", false);
        return Room{InkOf(PaintedLike(gauge, gauge.Caption(), false), bare, gauge.Width()).last + 1,
                    InkOf(PaintedLike(gauge, "", true), bare, gauge.Width()).first};
    }
};

TEST_F(TextRoom, FullModeFiguresEndWellBeforeThePercentage) {
    UseTheWidestFigures();
    Start();
    for (int slot : {1, 3}) {
        TGauge& gauge = *Form().Gauges[slot];
        SCOPED_TRACE(gauge.Caption());
        ASSERT_EQ(gauge.Width(), 130);
        ASSERT_EQ(gauge.Progress(), 50);
        // What the window shows is what the measured paintings are made of.
        ASSERT_EQ(ShownPixels(gauge), PaintedLike(gauge, gauge.Caption(), true));
        const Room room = RoomOf(gauge);
        EXPECT_GE(room.percentageStart - room.captionEnd, 8)
            << "caption ends at " << room.captionEnd << ", 50% starts at " << room.percentageStart;
    }
    EXPECT_EQ(Form().Gauges[1]->Caption(), "RAM 65535.9 Mb");
    EXPECT_EQ(Form().Gauges[3]->Caption(), "C: 953674.3 Mb");
}

TEST_F(TextRoom, CompactModeFiguresEndWellBeforeTheGaugesEdge) {
    UseTheWidestFigures();
    StoreSettings("", 1, 0);
    Start();
    for (int slot : {1, 3}) {
        TGauge& gauge = *Form().Gauges[slot];
        SCOPED_TRACE(gauge.Caption());
        ASSERT_EQ(gauge.Width(), 96);
        ASSERT_EQ(ShownPixels(gauge), PaintedLike(gauge, gauge.Caption(), false));
        const int end = RoomOf(gauge).captionEnd;
        EXPECT_GE(96 - end, 6) << "caption ends at " << end;
    }
    EXPECT_EQ(Form().Gauges[1]->Caption(), "*R 65535.9 Mb");
    EXPECT_EQ(Form().Gauges[3]->Caption(), "C: 953674.3 Mb");
}

// Every line the subtitle ticker shows lies whole within the line, with a margin on both sides.
TEST_F(TextRoom, TheSubtitlesLinesFitTheSubtitle) {
    const quorvel::backend::Millis started = display().now();
    Start();
    TPanel& subtitle = *Form().Panel1;
    for (int tick : {0, 20, 24, 40, 50}) {
        RunFor(static_cast<int>(started + 500 * tick + 1 - display().now()));
        SCOPED_TRACE(subtitle.Caption());
        const std::vector<std::uint32_t> shown = ShownPixels(subtitle);
        const std::vector<std::uint32_t> green(shown.size(), ColorToPixel(clGreen));
        const Ink ink = InkOf(shown, green, subtitle.Width());
        ASSERT_GE(ink.first, 0) << "nothing shown";
        EXPECT_GE(ink.first, 2);
        EXPECT_LE(ink.last, subtitle.Width() - 3);
    }
}

}  // namespace
}  // namespace quorvel::testing

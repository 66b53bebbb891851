// The figures on screen follow the machine: every new amount reaches the window at the tick that
// read it, also when the gauge keeps its colours and its percentage, and a tick with nothing new
// to show sends nothing.
#include <gtest/gtest.h>

#include "tests/main/MainWindowFixture.h"

namespace quorvel::testing {
namespace {

using Readings = MainWindowTest;

// 8 GiB of memory, 3904.3 Mb of it free, falling by 2 Mb a tick: the RAM gauge stays red at 52 %
// used and only its caption changes.
TEST_F(Readings, AFallingAmountShowsEachNewFigureAtItsTick) {
    machine->SetMemory(8388608, 3998003, 2048, 1024);
    Start();
    TGauge& ram = *Form().Gauges[1];
    ASSERT_EQ(ram.Caption(), "RAM 3904.3 Mb");
    machine->SetMemory(8388608, 3995955, 2048, 1024);
    RunFor(500);
    ASSERT_EQ(ram.Caption(), "RAM 3902.3 Mb");
    ASSERT_EQ(ram.ForeColor(), clRed);

    struct Tick {
        std::uint64_t availableKiB;
        const char* caption;
    };
    const Tick ticks[] = {{3993907, "RAM 3900.3 Mb"},
                          {3991859, "RAM 3898.3 Mb"},
                          {3989811, "RAM 3896.3 Mb"},
                          {3987763, "RAM 3894.3 Mb"}};
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(tick.caption);
        machine->SetMemory(8388608, tick.availableKiB, 2048, 1024);
        const int paints = ram.PaintCount();
        const int presents = display().presentCount(WindowIdOf(Form()));
        RunFor(500);
        EXPECT_EQ(ram.Caption(), tick.caption);
        EXPECT_EQ(ram.Progress(), 52);
        EXPECT_EQ(ram.ForeColor(), clRed);
        EXPECT_EQ(ram.PaintCount(), paints + 1);
        EXPECT_EQ(display().presentCount(WindowIdOf(Form())), presents + 1);
        EXPECT_EQ(ShownPixels(ram), PaintedLike(ram, tick.caption, true));
    }

    // The amount holds: the red fades after five refreshes, and then nothing is sent at all.
    const std::vector<std::uint32_t> red = ShownPixels(ram);
    const int paints = ram.PaintCount();
    RunFor(4 * 500);
    EXPECT_EQ(ram.PaintCount(), paints);
    EXPECT_EQ(ShownPixels(ram), red);
    RunFor(500);
    EXPECT_EQ(ram.ForeColor(), clOlive);
    const int presents = display().presentCount(WindowIdOf(Form()));
    RunFor(8 * 500);  // the subtitle's next line is due at tick 20
    EXPECT_EQ(display().presentCount(WindowIdOf(Form())), presents);
    EXPECT_EQ(ShownPixels(ram), PaintedLike(ram, "RAM 3894.3 Mb", true));
}

}  // namespace
}  // namespace quorvel::testing

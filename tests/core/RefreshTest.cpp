// The refresh cycle: captions, used share, colours of the change alert.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/core/RefreshCycle.h"

using quorvel::testing::kKiB;
using quorvel::testing::RefreshCycle;

namespace {

// Drives refreshes of a machine with known readings and checks what they leave in the gauges and
// the slot table. A refresh compares the new free amount with LastValues, sets caption, used share
// and colours, moves the slot's AlertCount on and stores the amount for the next comparison.
// Results therefore depend on the refreshes before them, starting from the samples and the count
// of 1 that the enumeration left. The last tests check the rounding of the used share by itself.
TEST_F(RefreshCycle, WritesTheCaptionsOfFullMode) {
    CompactMode = false;
    core_.RefreshAll();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Total Memory", "RAM 117.7 Mb", "Swap 512 Mb",
                                                    "C: 3.9 Mb", "D: 5120.0 Mb"}));
}

// Compact mode writes the free share into the load's caption, 100 - 37 = 63, while its bar still
// shows the used 37.
TEST_F(RefreshCycle, WritesTheCaptionsOfCompactMode) {
    CompactMode = true;
    core_.RefreshAll();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Memory 63%", "*R 117.7 Mb", "*S 512 Mb", "C: 3.9 Mb",
                                                    "D: 5120.0 Mb"}));
}

TEST_F(RefreshCycle, SetsTheUsedShareAsProgress) {
    core_.RefreshAll();
    EXPECT_EQ(Gauge(0).Progress(), 37);  // the memory load itself
    EXPECT_EQ(Gauge(1).Progress(), 37);  // 71437 of 192000 KiB used: 37.2
    EXPECT_EQ(Gauge(2).Progress(), 50);
    EXPECT_EQ(Gauge(3).Progress(), 50);
    EXPECT_EQ(Gauge(4).Progress(), 50);
}

TEST_F(RefreshCycle, TheFirstRefreshEndsInTheNormalColours) {
    core_.RefreshAll();
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(Gauge(slot).ForeColor(), clOlive) << slot;
        // The normal text colour depends on the source: lime for the three memory slots, yellow
        // for drives.
        EXPECT_EQ(Gauge(slot).Font()->Color(), slot < 3 ? clLime : clYellow) << slot;
        EXPECT_EQ(MonitorSlots[slot].AlertCount, 0) << slot;
    }
}

TEST_F(RefreshCycle, MeasuresTheSwapAgainstItsSizeOfTheMoment) {
    core_.RefreshItem(srcSwap, 2);
    EXPECT_EQ(Gauge(2).Progress(), 50);
    machine_.SetMemory(192000, 120563, 2097152, 524288);  // the swap file grew to 2 GiB
    core_.RefreshItem(srcSwap, 2);
    // A refresh of the swap reads its capacity again: 512 MiB free of 2 GiB leaves 75 % used,
    // where the old 1 GiB would give 50.
    EXPECT_EQ(core_.Capacities[2], 2097152 * kKiB);
    EXPECT_EQ(Gauge(2).Progress(), 75);
}

TEST_F(RefreshCycle, ADriveThatBecomesUnreadableShowsAFullBarAndFalls) {
    // This refresh uses up the start-up count, so the red below comes from the failure alone.
    core_.RefreshItem(4, 4);
    machine_.Volume('D').fails = true;
    core_.RefreshItem(4, 4);
    EXPECT_EQ(Gauge(4).Caption(), "D: 0.0 Mb");
    EXPECT_EQ(Gauge(4).Progress(), 100);
    EXPECT_EQ(Gauge(4).ForeColor(), clRed);
    EXPECT_EQ(Gauge(4).Font()->Color(), clWhite);
    // The failed reading of -1 is stored as 0, not as the largest value, so it compares as a fall
    // from 5 GiB.
    EXPECT_EQ(core_.LastValues[4], 0u);
}

TEST_F(RefreshCycle, ACapacityThatFailedGivesAFullBarWithTheFreeAmountShown) {
    // Refreshing a drive does not read its capacity again, so the value planted here is the one
    // used. Against it 5 GiB is next to nothing, and the share rounds to 100.
    core_.Capacities[4] = UINT64_MAX;  // -1 as stored
    core_.RefreshItem(4, 4);
    EXPECT_EQ(Gauge(4).Caption(), "D: 5120.0 Mb");
    EXPECT_EQ(Gauge(4).Progress(), 100);
}

TEST_F(RefreshCycle, RefreshAllRaisesTheWindowFirstAndSkipsHiddenSlots) {
    // The captions are still empty only if the window is raised before the first gauge is
    // refreshed.
    core_.OnRaise = [this] { EXPECT_EQ(Gauge(0).Caption(), "") << "raised after a refresh"; };
    MonitorSlots[1].Shown = false;
    // RAM falls while its slot is hidden; neither the sample nor the alert count may notice.
    machine_.SetMemory(192000, 100000, 1048576, 524288);
    core_.RefreshAll();
    EXPECT_EQ(core_.RaiseCount, 1);
    // By the second RefreshAll the captions are filled, so the check in the hook would fail.
    core_.OnRaise = nullptr;
    EXPECT_EQ(Gauge(1).Caption(), "");
    EXPECT_EQ(core_.LastValues[1], 120563 * kKiB);  // the start-up sample stays
    EXPECT_EQ(MonitorSlots[1].AlertCount, 1);

    // Shown again, the slot compares with the sample taken before it was hidden.
    MonitorSlots[1].Shown = true;
    core_.RefreshAll();
    // The drop from 120563 to 100000 KiB shows up only now, as a fall.
    EXPECT_EQ(Gauge(1).ForeColor(), clRed);
    EXPECT_EQ(MonitorSlots[1].AlertCount, -5);
}

// One refresh of D: after another, with amounts above 4 GiB (4 KiB blocks).
struct AlertStep {
    std::uint64_t freeBlocks;
    TColor bar;
    TColor text;
    // The sign gives the direction, positive for a rise and negative for a fall; the size counts
    // down to 0, where the normal colours return.
    int alertCount;
};

TEST_F(RefreshCycle, TheChangeAlertFollowsItsStateMachine) {
    constexpr std::uint64_t base = 1310720;  // the start-up sample: 5 GiB
    const std::vector<AlertStep> steps =
        {
            {base, clOlive, clYellow, 0},  // start-up count 1, no change: normal at once
            {base, clOlive, clYellow, 0},
            {base + 1, clBlue, clWhite, 5},  // rise: blue for this refresh and the next four
            {base + 1, clBlue, clWhite, 4},
            {base + 1, clBlue, clWhite, 3},
            {base + 1, clBlue, clWhite, 2},
            {base + 1, clBlue, clWhite, 1},
            {base + 1, clOlive, clYellow, 0},  // the sixth refresh restores the colours
            {base, clRed, clWhite, -5},        // fall
            {base + 2, clBlue, clWhite, 5},    // a rise during a fall alert: blue at once
            {base + 1, clRed, clWhite, -5},    // and red again at once
            {base + 1, clRed, clWhite, -4},
            {base + 1, clRed, clWhite, -3},
            {base + 1, clRed, clWhite, -2},
            {base + 1, clRed, clWhite, -1},
            {base + 1, clOlive, clYellow, 0},
            {base + 1, clOlive, clYellow, 0},
        };
    // The order of the steps matters, as each is compared with the one before and not with the
    // base: base + 1 after base + 2 is a fall, though it is above the start-up sample.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        machine_.Volume('D').availableBlocks = steps[i].freeBlocks;
        core_.RefreshItem(4, 4);
        EXPECT_EQ(Gauge(4).ForeColor(), steps[i].bar) << "refresh " << i;
        EXPECT_EQ(Gauge(4).Font()->Color(), steps[i].text) << "refresh " << i;
        EXPECT_EQ(MonitorSlots[4].AlertCount, steps[i].alertCount) << "refresh " << i;
        EXPECT_EQ(core_.LastValues[4], steps[i].freeBlocks * 4096) << "refresh " << i;
    }
}

TEST_F(RefreshCycle, AFailedFirstSampleMakesTheFirstRefreshAFall) {
    // Enumeration stores a failed reading as this value. It is above any real amount, so the first
    // good reading looks like a fall.
    core_.LastValues[4] = UINT64_MAX;
    core_.RefreshItem(4, 4);
    EXPECT_EQ(Gauge(4).ForeColor(), clRed);
    EXPECT_EQ(MonitorSlots[4].AlertCount, -5);
}

struct ShareCase {
    std::uint64_t capacity;
    std::uint64_t free;
    std::int32_t percent;
};

class UsedShare : public ::testing::TestWithParam<ShareCase> {};

// A half goes to the even neighbour: 5 of 8 used is 62.5 and gives 62, 7 of 8 is 87.5 and gives
// 88. More free than the capacity, as in 9 of 8, is held at 0.
TEST_P(UsedShare, IsRoundedHalfToEvenAndLimited) {
    EXPECT_EQ(UsedPercent(GetParam().capacity, GetParam().free), GetParam().percent)
        << GetParam().capacity << " / " << GetParam().free;
}

// 200 * 2^56 still fits in 64 bits, but multiplying it by 100 would not. A double could not tell
// 75 * 2^56 from one less, so the pair around 62.5 demands exact arithmetic.
constexpr std::uint64_t kScale = 1ULL << 56;  // capacities near the top of the 64-bit range

INSTANTIATE_TEST_SUITE_P(Shares, UsedShare,
                         ::testing::Values(ShareCase{8, 3, 62}, ShareCase{8, 1, 88}, ShareCase{100, 63, 37},
                                           ShareCase{8, 0, 100}, ShareCase{8, 8, 0}, ShareCase{8, 9, 0},
                                           ShareCase{200, 1, 100},  // 99.5 -> 100 (even)
                                           ShareCase{200, 3, 98},   // 98.5 -> 98
                                           ShareCase{UINT64_MAX, 0, 100},
                                           ShareCase{UINT64_MAX, 5368709120, 100},
                                           ShareCase{200 * kScale, 75 * kScale, 62},      // exactly 62.5
                                           ShareCase{200 * kScale, 75 * kScale - 1, 63},  // a hair above 62.5
                                           ShareCase{200 * kScale, 25 * kScale, 88}));    // exactly 87.5

}  // namespace

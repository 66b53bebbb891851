// The refresh cycle on Linux: a swap of no size, which Windows never reports (its page-file
// figure is the commit limit, never below the physical memory).
#include <gtest/gtest.h>

#include "tests/core/RefreshCycle.h"

using quorvel::testing::RefreshCycle;

namespace {

TEST_F(RefreshCycle, ASwapWithoutSizeShowsNo) {
    machine_.SetMemory(192000, 120563, 0, 0);
    for (const bool compact : {false, true}) {
        CompactMode = compact;
        core_.RefreshItem(srcSwap, 2);
        EXPECT_EQ(Gauge(2).Caption(), compact ? "*S  NO" : "Swap  NO");
        EXPECT_EQ(Gauge(2).Progress(), 100);
    }
}

}  // namespace

// The enumeration's table invariants, shared by the tests on both platforms' services.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/MonitorSlots.h"
#include "tests/core/TestCore.h"

namespace quorvel::testing {

// The invariants that hold from the end of the enumeration on, for the expected sources.
inline void ExpectTableHolds(const TTestCore& core, const std::vector<int>& sources) {
    const auto present = static_cast<int>(sources.size());
    for (int slot = 0; slot < kSourceCount; ++slot) {
        const TMonitorSlot& item = MonitorSlots[slot];
        if (slot < present) {
            EXPECT_TRUE(item.Present) << slot;
            EXPECT_TRUE(item.Shown) << slot;
            EXPECT_EQ(item.Source, sources[slot]) << slot;
            EXPECT_EQ(item.AlertCount, 1) << slot;
            EXPECT_NE(core.Gauges[slot], nullptr) << slot;
        } else {
            EXPECT_FALSE(item.Present) << slot;
            EXPECT_FALSE(item.Shown) << slot;
            EXPECT_EQ(item.Source, 0) << slot;
            EXPECT_EQ(item.AlertCount, 0) << slot;
            EXPECT_EQ(core.Gauges[slot], nullptr) << slot;
            EXPECT_EQ(core.LastValues[slot], 0u) << slot;
        }
    }
    for (int code = 0; code < kSourceCount; ++code) {
        const bool expected = std::find(sources.begin(), sources.end(), code) != sources.end();
        EXPECT_EQ(SourceAvailable[code], expected) << "code " << code;
    }
}

}  // namespace quorvel::testing

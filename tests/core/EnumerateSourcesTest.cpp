// EnumerateSources: the item table, the availability flags, first samples and gauges.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "tests/core/CoreMachine.h"
#include "tests/core/TestCore.h"

using quorvel::testing::CoreMachine;
using quorvel::testing::FixtureRoot;
using quorvel::testing::ScopedSysroot;
using quorvel::testing::TTestCore;

namespace {

// The invariants that hold from the end of the enumeration on, for the expected sources.
void ExpectTableHolds(const TTestCore& core, const std::vector<int>& sources) {
    const auto present = static_cast<int>(sources.size());
    for (int slot = 0; slot < SourceCount; ++slot) {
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
    for (int code = 0; code < SourceCount; ++code) {
        const bool expected = std::find(sources.begin(), sources.end(), code) != sources.end();
        EXPECT_EQ(SourceAvailable[code], expected) << "code " << code;
    }
}

struct FixtureCase {
    const char* fixture;
    std::vector<int> sources;
};

class EnumerateOnFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(EnumerateOnFixture, TakesTheMemorySourcesAndTheFixedDrives) {
    ScopedSysroot root(FixtureRoot(GetParam().fixture));
    TTestCore core;
    core.EnumerateSources();
    ExpectTableHolds(core, GetParam().sources);
    EXPECT_EQ(core.Owner.ComponentCount(), static_cast<int>(GetParam().sources.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Machines, EnumerateOnFixture,
    ::testing::Values(
        // Removable, optical, RAM and network drives are not monitored: three slots.
        FixtureCase{"nofixed", {0, 1, 2}},
        // D: has gone: E: moves up to slot 4.
        FixtureCase{"c_and_e", {0, 1, 2, 3, 5}},
        // The EFI system partition gets no letter: C: /, D: /data, E: /home.
        FixtureCase{"desktop", {0, 1, 2, 3, 4, 5}}),
    [](const auto& info) { return std::string(info.param.fixture); });

TEST(EnumerateSources, FillsAll27SlotsWith24FixedDrives) {
    CoreMachine machine(24);
    TTestCore core;
    core.EnumerateSources();
    std::vector<int> all(SourceCount);
    for (int code = 0; code < SourceCount; ++code) all[code] = code;
    ExpectTableHolds(core, all);
    EXPECT_EQ(core.LastValues[26], 1000u * 4096);  // Z:
}

TEST(EnumerateSources, TakesTheFirstSampleOfEachSource) {
    CoreMachine machine(2);
    machine.SetMemory(1000, 630, 2048, 1024);
    machine.Volume('D').availableBlocks = 5;
    machine.Volume('C').fails = true;
    TTestCore core;
    core.EnumerateSources();
    EXPECT_EQ(core.LastValues[0], 63u);
    EXPECT_EQ(core.LastValues[1], 630u * 1024);
    EXPECT_EQ(core.LastValues[2], 1024u * 1024);
    EXPECT_EQ(core.LastValues[3], UINT64_MAX);  // a failed reading, kept as the largest value
    EXPECT_EQ(core.LastValues[4], 5u * 4096);
}

TEST(EnumerateSources, GivesGaugesTheirOwnDefaults) {
    CoreMachine machine;
    TTestCore core;
    core.EnumerateSources();
    const TGauge* gauge = core.Gauges[3];
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->Owner(), &core.Owner);
    EXPECT_EQ(gauge->Parent(), nullptr);
    EXPECT_EQ(gauge->Progress(), 0);
    EXPECT_EQ(gauge->Caption(), "");
}

}  // namespace

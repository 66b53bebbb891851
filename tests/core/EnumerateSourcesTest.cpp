// EnumerateSources: the item table, the availability flags, first samples and gauges.
#include <gtest/gtest.h>

#include <vector>

#include "CoreMachine.h"
#include "tests/core/SourceTable.h"
#include "tests/core/TestCore.h"

using quorvel::testing::CoreMachine;
using quorvel::testing::ExpectTableHolds;
using quorvel::testing::TTestCore;

namespace {

// Runs the enumeration on scripted machines and checks what it leaves in the global slot table,
// the first samples and the gauges. The machine is set up before EnumerateSources, because the
// samples are taken during that call. Here three memory sources and 24 drives, C: to Z:, fill
// codes 0 to 26 without a gap.
TEST(EnumerateSources, FillsAll27SlotsWith24FixedDrives) {
    CoreMachine machine(24);
    TTestCore core;
    core.EnumerateSources();
    std::vector<int> all(kSourceCount);
    for (int code = 0; code < kSourceCount; ++code) all[code] = code;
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
    // 630 of 1000 KiB available is a load of 37, sampled as the free share: 100 - 37 = 63.
    EXPECT_EQ(core.LastValues[0], 63u);
    EXPECT_EQ(core.LastValues[1], 630u * 1024);
    EXPECT_EQ(core.LastValues[2], 1024u * 1024);
    EXPECT_EQ(core.LastValues[3], UINT64_MAX);  // a failed reading, kept as the largest value
    // The unreadable C: keeps slot 3, so D: stays in slot 4.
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

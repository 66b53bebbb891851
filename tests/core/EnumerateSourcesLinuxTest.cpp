// EnumerateSources on the Linux services: which drives of fixture machines are monitored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/SourceTable.h"
#include "tests/core/TestCore.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::testing::ExpectTableHolds;
using quorvel::testing::FixtureRoot;
using quorvel::testing::ScopedSysroot;
using quorvel::testing::TTestCore;

namespace {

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

INSTANTIATE_TEST_SUITE_P(Machines, EnumerateOnFixture,
                         ::testing::Values(
                             // Removable, optical, RAM and network drives are not monitored: three slots.
                             FixtureCase{"nofixed", {0, 1, 2}},
                             // D: has gone: E: moves up to slot 4.
                             FixtureCase{"c_and_e", {0, 1, 2, 3, 5}},
                             // The EFI system partition gets no letter: C: /, D: /data, E: /home.
                             FixtureCase{"desktop", {0, 1, 2, 3, 4, 5}}),
                         [](const auto& info) { return std::string(info.param.fixture); });

}  // namespace

// The memory record and the volume label text on the Linux services, over fixture trees.
#include <gtest/gtest.h>

#include "core/Measurements.h"
#include "platform/win/Kernel.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::testing::FixtureRoot;
using quorvel::testing::ScopedSysroot;
using quorvel::testing::TempTree;

namespace {

TEST(ReadMemoryStatus, KeepsAmountsAbove4GiB) {
    ScopedSysroot root(FixtureRoot("desktop"));
    const TMemoryStatus status = ReadMemoryStatus();
    EXPECT_EQ(status.TotalPhys, 16303412ULL * 1024);
    EXPECT_EQ(status.AvailPhys, 9876544ULL * 1024);
    EXPECT_EQ(status.MemoryLoad, 39u);
}

TEST(VolumeLabelText, BracketsTheLabel) {
    ScopedSysroot root(FixtureRoot("desktop"));
    EXPECT_EQ(VolumeLabelText('C'), "[system]");
    EXPECT_EQ(VolumeLabelText('E'), "[Home Disk]");
    EXPECT_EQ(VolumeLabelText('D'), "[]");  // no label
    EXPECT_EQ(VolumeLabelText('Y'), "[]");  // no drive
}

// A label is text, never a format: "%s%n" would read and write through stray arguments.
TEST(VolumeLabelText, TakesPercentSignsLiterally) {
    TempTree tree;
    tree.CopyFixture("c_and_e");
    tree.Link("dev/disk/by-label/%s%n%x", "../../sda1");
    ScopedSysroot root(tree.Root());
    EXPECT_EQ(VolumeLabelText('C'), "[%s%n%x]");
}

TEST(VolumeLabelText, PutsTheErrorModeBack) {
    ScopedSysroot root(FixtureRoot("desktop"));
    const UINT original = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    VolumeLabelText('C');
    VolumeLabelText('Q');
    EXPECT_EQ(SetErrorMode(original), SEM_NOOPENFILEERRORBOX);
}

}  // namespace

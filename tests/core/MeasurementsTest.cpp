// The readings of each source code and the volume label text.
#include <gtest/gtest.h>

#include "core/Measurements.h"
#include "core/MonitorSlots.h"
#include "platform/win/Kernel.h"
#include "tests/core/CoreMachine.h"

using quorvel::testing::CoreMachine;
using quorvel::testing::FixtureRoot;
using quorvel::testing::ScopedSysroot;
using quorvel::testing::TempTree;

namespace {

TEST(ReadFreeAmount, GivesEachSourceItsReading) {
    CoreMachine machine(2);
    machine.SetMemory(192000, 120563, 1048576, 524288);  // load 37 %
    machine.Volume('D') = {1310720, 2621440, false};     // 5 GiB of 10 GiB free

    EXPECT_EQ(ReadFreeAmount(srcMemoryLoad), 63);
    EXPECT_EQ(ReadCapacity(srcMemoryLoad), 100);
    EXPECT_EQ(ReadFreeAmount(srcPhysical), 120563 * 1024);
    EXPECT_EQ(ReadCapacity(srcPhysical), 192000 * 1024);
    EXPECT_EQ(ReadFreeAmount(srcSwap), 524288 * 1024);
    EXPECT_EQ(ReadCapacity(srcSwap), 1048576 * 1024);
    EXPECT_EQ(ReadFreeAmount(4), 5368709120);  // D:
    EXPECT_EQ(ReadCapacity(4), 10737418240);
}

TEST(ReadFreeAmount, EveryReadingIsFresh) {
    CoreMachine machine;
    machine.SetMemory(1000, 500, 0, 0);
    EXPECT_EQ(ReadFreeAmount(srcPhysical), 500 * 1024);
    machine.SetMemory(1000, 400, 0, 0);
    EXPECT_EQ(ReadFreeAmount(srcPhysical), 400 * 1024);
    machine.Volume('C').availableBlocks = 7;
    EXPECT_EQ(ReadFreeAmount(3), 7 * 4096);
}

TEST(ReadFreeAmount, ADriveThatCannotBeReadGivesMinusOne) {
    CoreMachine machine;
    machine.Volume('C').fails = true;
    EXPECT_EQ(ReadFreeAmount(3), -1);
    EXPECT_EQ(ReadCapacity(3), -1);
    EXPECT_EQ(ReadFreeAmount(26), -1);  // Z: has no drive
}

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

TEST(DriveRootPath, IsTheLetterColonBackslash) {
    EXPECT_EQ(DriveRootPath(3), "C:\\");
    EXPECT_EQ(DriveRootPath(26), "Z:\\");
}

}  // namespace

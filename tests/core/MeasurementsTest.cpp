// The readings of each source code.
#include <gtest/gtest.h>

#include "CoreMachine.h"
#include "core/Measurements.h"
#include "core/MonitorSlots.h"

using quorvel::testing::CoreMachine;
using quorvel::testing::ScriptedVolume;

namespace {

// Scripts a machine's memory and volumes and checks the free amount and capacity read back for a
// source code. Codes 0 to 2 are the memory sources, and from 3 on a code stands for a drive
// letter. SetMemory takes KiB and the readings come back in bytes, hence the factors of 1024. A
// load is read as its free share of 100, so that it falls as use grows, like the other readings.
TEST(ReadFreeAmount, GivesEachSourceItsReading) {
    CoreMachine machine(2);
    machine.SetMemory(192000, 120563, 1048576, 524288);  // load 37 %
    ScriptedVolume d;                                    // 5 GiB of 10 GiB free
    d.availableBlocks = 1310720;
    d.blocks = 2621440;
    machine.Volume('D') = d;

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

// A refresh of every gauge reads the memory record once: its gauges show one moment.
TEST(ReadFreeAmount, WithinAReadingScopeMemoryIsReadOnceAndDrivesEachTime) {
    CoreMachine machine;
    machine.SetMemory(1000, 500, 2048, 1024);
    {
        const TMemoryReadingScope refresh;
        EXPECT_EQ(ReadFreeAmount(srcPhysical), 500 * 1024);
        // Changed while the scope is open: the memory readings below must still give the first
        // record.
        machine.SetMemory(4000, 100, 8192, 16);
        machine.Volume('C').availableBlocks = 7;
        {
            const TMemoryReadingScope nested;
            // The nested scope joins the outer one's record: 500 of 1000 KiB is 50, while a new
            // reading would see 100 of 4000.
            EXPECT_EQ(ReadFreeAmount(srcMemoryLoad), 50);
        }
        // Closing the nested scope must not end the outer one, so swap is still the old 1024 KiB.
        EXPECT_EQ(ReadFreeAmount(srcSwap), 1024 * 1024);
        EXPECT_EQ(ReadCapacity(srcSwap), 2048 * 1024);
        EXPECT_EQ(ReadCapacity(srcPhysical), 1000 * 1024);
        EXPECT_EQ(ReadFreeAmount(3), 7 * 4096) << "drives are read afresh";
    }
    EXPECT_EQ(ReadFreeAmount(srcPhysical), 100 * 1024) << "the next refresh reads again";
    EXPECT_EQ(ReadCapacity(srcSwap), 8192 * 1024);
}

TEST(ReadFreeAmount, ADriveThatCannotBeReadGivesMinusOne) {
    CoreMachine machine;
    machine.Volume('C').fails = true;
    EXPECT_EQ(ReadFreeAmount(3), -1);
    EXPECT_EQ(ReadCapacity(3), -1);
    // A letter without a drive reads the same as a drive that fails.
    EXPECT_EQ(ReadFreeAmount(26), -1);  // Z: has no drive
}

TEST(DriveRootPath, IsTheLetterColonBackslash) {
    // Code 3 is the third letter, C, and code 26 the last, Z.
    EXPECT_EQ(DriveRootPath(3), "C:\\");
    EXPECT_EQ(DriveRootPath(26), "Z:\\");
}

}  // namespace

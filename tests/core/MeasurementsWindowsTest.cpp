// The readings that take Windows' own figures: its memory load and its volume labels.
#include <gtest/gtest.h>

#include "CoreMachine.h"
#include "core/Measurements.h"
#include "core/MonitorSlots.h"

using quorvel::testing::CoreMachine;

namespace {

// Windows counts the load itself (standby pages and the like); the monitor shows its figure.
TEST(ReadFreeAmount, TakesTheMemoryLoadWindowsReports) {
    CoreMachine machine;
    machine.SetMemory(192000, 120563, 1048576, 524288);  // 37 % of the physical memory in use
    machine.SetMemoryLoad(45);
    EXPECT_EQ(ReadFreeAmount(srcMemoryLoad), 55);
    EXPECT_EQ(ReadCapacity(srcMemoryLoad), 100);
}

TEST(VolumeLabelText, BracketsTheLabelWindowsGives) {
    CoreMachine machine(3);
    machine.Volume('D').label = "Data";
    machine.Volume('E').label = "100%s%n";
    EXPECT_EQ(VolumeLabelText('C'), "[]");
    EXPECT_EQ(VolumeLabelText('D'), "[Data]");
    EXPECT_EQ(VolumeLabelText('E'), "[100%s%n]");  // taken literally, never as a format
    EXPECT_EQ(VolumeLabelText('Q'), "[]");         // no drive
    machine.Volume('D').fails = true;
    EXPECT_EQ(VolumeLabelText('D'), "[]");  // no medium
}

}  // namespace

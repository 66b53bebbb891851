// The tip of a drive's gauge as Windows names the drive: its root and its volume's label and file
// system, then the figures of the last refresh.
#include <gtest/gtest.h>

#include "tests/core/RefreshCycle.h"

namespace quorvel::testing {
namespace {

using DriveTip = RefreshCycle;

TEST_F(DriveTip, GivesTheRootAndTheLabelThenTheFigures) {
    machine_.Volume('D').label = "Daten";
    core_.RefreshAll();
    core_.PrepareTip(4);
    EXPECT_EQ(Gauge(4).Hint(),
              "D:\\\nType: NTFS\nLabel: Daten\nFree for you: 5120.0 Mb (50%)\nTotal: 10240.0 Mb");
    // Without a label, the line is left out.
    core_.PrepareTip(3);
    EXPECT_EQ(Gauge(3).Hint().substr(0, 19), "C:\\\nType: NTFS\nFree");
}

TEST_F(DriveTip, ADriveWithoutAMediumSaysItCannotBeRead) {
    machine_.Volume('D').label = "Daten";
    machine_.Volume('D').fails = true;
    core_.RefreshAll();
    core_.PrepareTip(4);
    EXPECT_EQ(Gauge(4).Hint(), "D:\\\nCannot be read now");
    EXPECT_EQ(Gauge(4).Caption(), "D: 0.0 Mb");
}

}  // namespace
}  // namespace quorvel::testing

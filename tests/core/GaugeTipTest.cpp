// The text of a gauge's tip: what the gauge measures and its exact figures, in the gauge's own
// unit, for each kind of gauge and for a drive that cannot be read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/GaugeTip.h"
#include "core/MonitorSlots.h"
#include "tests/win_kernel/SysrootFixture.h"

namespace {

using quorvel::testing::ScopedEnv;

constexpr std::uint64_t kFailedCapacity = UINT64_MAX;

struct TipCase {
    const char* name;
    TGaugeTipFigures figures;
    const char* text;
};

TGaugeTipFigures Memory(int source, TMemoryStatus status) {
    TGaugeTipFigures figures;
    figures.Source = source;
    figures.Memory = status;
    return figures;
}

TGaugeTipFigures Drive(int source, std::uint64_t free, std::uint64_t capacity, bool failed,
                       DriveDescription description) {
    TGaugeTipFigures figures;
    figures.Source = source;
    figures.Free = free;
    figures.Capacity = capacity;
    figures.Failed = failed;
    figures.Drive = description;
    return figures;
}

class GaugeTip : public ::testing::TestWithParam<TipCase> {
protected:
    // The C locale: "." as the decimal separator.
    ScopedEnv all_{"LC_ALL", "C"};
};

TEST_P(GaugeTip, TellsWhatTheGaugeMeasuresExactly) {
    EXPECT_EQ(GaugeTipText(GetParam().figures), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GaugeTip,
    ::testing::Values(
        // 8 GiB, 3 GiB of it available: 5 GiB used.
        TipCase{"MemoryLoad", Memory(srcMemoryLoad, {62, 8589934592, 3221225472, 0, 0}),
                "Memory load: 62%\nUsed: 5120.0 Mb\nTotal: 8192.0 Mb"},
        // 123456789 of 1 GiB free: 11.5 % free rounds to 11, 906.26 Mb used to 906.3.
        TipCase{"PhysicalMemory", Memory(srcPhysical, {89, 1073741824, 123456789, 0, 0}),
                "Physical memory\nFree: 117.7 Mb (11%)\nUsed: 906.3 Mb\nTotal: 1024.0 Mb"},
        // Below a megabyte the RAM gauge's unit is Kb.
        TipCase{"PhysicalMemoryInKb", Memory(srcPhysical, {0, 1048575, 1000, 0, 0}),
                "Physical memory\nFree: 1.0 Kb (0%)\nUsed: 1023.0 Kb\nTotal: 1024.0 Kb"},
        TipCase{"Swap", Memory(srcSwap, {0, 0, 0, 2147483648, 536870912}),
                "Swap\nFree: 512 Mb (25%)\nUsed: 1536 Mb\nTotal: 2048 Mb"},
        TipCase{"SwapAbsent", Memory(srcSwap, {0, 0, 0, 0, 0}), "Swap\nNo swap space"},
        // Linux: the letter is ours, the mount tells what it is.
        TipCase{"FixedDiskWithLabel",
                Drive(4, 5368709120, 21474836480, false, {"/home", "ext4", "/dev/sda2", "data"}),
                "D: /home\nType: ext4\nDevice: /dev/sda2\nLabel: data\nFree for you: 5120.0 Mb (25%)\n"
                "Total: 20480.0 Mb"},
        TipCase{"WithoutALabel", Drive(3, 3, 8, false, {"/", "btrfs", "/dev/nvme0n1p2", ""}),
                "C: /\nType: btrfs\nDevice: /dev/nvme0n1p2\nFree for you: 0.0 Mb (38%)\nTotal: 0.0 Mb"},
        // Shares are rounded as the gauges round theirs: halves to even.
        TipCase{"HalfShareToEven", Drive(3, 1, 8, false, {"/", "ext4", "/dev/sda1", ""}),
                "C: /\nType: ext4\nDevice: /dev/sda1\nFree for you: 0.0 Mb (12%)\nTotal: 0.0 Mb"},
        // Windows names the drive by its root.
        TipCase{"WindowsRootAndLabel",
                Drive(3, 1073741824, 4294967296, false, {"C:\\", "NTFS", "", "System"}),
                "C:\\\nType: NTFS\nLabel: System\nFree for you: 1024.0 Mb (25%)\nTotal: 4096.0 Mb"},
        TipCase{"FailedDrive", Drive(5, 0, 21474836480, true, {"/mnt/backup", "xfs", "/dev/sdc1", "Backup"}),
                "E: /mnt/backup\nType: xfs\nDevice: /dev/sdc1\nLabel: Backup\nCannot be read now"},
        TipCase{"SizeUnknown", Drive(3, 1048576, kFailedCapacity, false, {"/", "ext4", "/dev/sda1", ""}),
                "C: /\nType: ext4\nDevice: /dev/sda1\nFree for you: 1.0 Mb\nTotal: unknown"},
        // A letter that names no drive of the map.
        TipCase{"NothingKnown", Drive(7, 0, 0, true, {"G:\\", "", "", ""}), "G:\\\nCannot be read now"},
        // A label may hold any byte; a line break in it must not start a line of the tip.
        TipCase{"ControlCharactersInALabel",
                Drive(4, 0, 0, false, {"/srv", "ext4", "/dev/sdb1", "two\nlines\t"}),
                "D: /srv\nType: ext4\nDevice: /dev/sdb1\nLabel: two lines \nFree for you: 0.0 Mb\nTotal: 0.0 "
                "Mb"}),
    [](const ::testing::TestParamInfo<TipCase>& c) { return std::string(c.param.name); });

}  // namespace

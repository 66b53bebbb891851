// The mountinfo parser and the decoding of its escapes.
#include <gtest/gtest.h>

#include "platform/win/kernel/MountInfo.h"

using quorvel::kernel::DecodeMountField;
using quorvel::kernel::MountEntry;
using quorvel::kernel::ParseMountInfo;

namespace {

TEST(ParseMountInfo, ReadsTheFieldsAroundAnyNumberOfOptionalFields) {
    const auto entries = ParseMountInfo(
        "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard\n"
        "32 1 8:33 / /data rw,relatime shared:32 master:7 propagate_from:2 - xfs /dev/sdc1 rw\n"
        "34 1 254:0 /user/projects /projects rw shared:31 - ext4 /dev/mapper/home rw\n"
        "39 1 0:50 / /net/share rw - nfs4 fileserver:/export/share rw,vers=4.2\n");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Major, 254u);
    EXPECT_EQ(entries[0].Minor, 0u);
    EXPECT_EQ(entries[0].MountPoint, "/");
    EXPECT_EQ(entries[0].FsType, "ext4");
    EXPECT_EQ(entries[0].Source, "/dev/vda");
    EXPECT_EQ(entries[1].MountPoint, "/data");
    EXPECT_EQ(entries[1].FsType, "xfs");
    EXPECT_EQ(entries[1].Source, "/dev/sdc1");
    EXPECT_EQ(entries[2].Root, "/user/projects");
    EXPECT_EQ(entries[3].Major, 0u);
    EXPECT_EQ(entries[3].Minor, 50u);
    EXPECT_EQ(entries[3].Source, "fileserver:/export/share");
}

TEST(ParseMountInfo, DecodesEscapedBlanksInMountPointsAndSources) {
    const auto entries = ParseMountInfo(
        "37 25 8:17 / /media/user/My\\040Disk rw - vfat /dev/disk/by-label/USB\\040Stick rw\n"
        "38 25 8:18 / /mnt/tab\\011and\\134slash rw - vfat /dev/sdb2 rw\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].MountPoint, "/media/user/My Disk");
    EXPECT_EQ(entries[0].Source, "/dev/disk/by-label/USB Stick");
    EXPECT_EQ(entries[1].MountPoint, "/mnt/tab\tand\\slash");
}

TEST(ParseMountInfo, SkipsMalformedLinesAndKeepsTheRest) {
    const auto entries = ParseMountInfo(
        "garbage\n"
        "1 0 8:1 / / rw ext4 /dev/sda1 rw\n"           // no separator
        "1 0 8-1 / / rw - ext4 /dev/sda1 rw\n"         // bad device number
        "1 0 8:x / / rw - ext4 /dev/sda1 rw\n"         // bad minor
        "1 0 8:1 / relative rw - ext4 /dev/sda1 rw\n"  // relative mount point
        "1 0 8:1 / /a rw -\n"                          // nothing after the separator
        "1 0 8:1 / /b rw - ext4\n"                     // no source
        "\n"
        "2 1 8:2 / /good rw - ext4 /dev/sda2 rw");  // last line without newline
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].MountPoint, "/good");
}

TEST(ParseMountInfo, ReadsThousandsOfEntries) {
    std::string text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    for (int i = 0; i < 5000; ++i) {
        text += std::to_string(100 + i) + " 1 7:" + std::to_string(i) + " / /snap/app" + std::to_string(i) +
                "/1 ro,nodev,relatime shared:" + std::to_string(i) + " - squashfs /dev/loop" +
                std::to_string(i) + " ro,errors=continue\n";
    }
    const auto entries = ParseMountInfo(text);
    ASSERT_EQ(entries.size(), 5001u);
    EXPECT_EQ(entries.back().MountPoint, "/snap/app4999/1");
    EXPECT_EQ(entries.back().Minor, 4999u);
}

struct DecodeCase {
    const char* field;
    const char* decoded;
};

class DecodeMountFieldCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeMountFieldCases, Decode) { EXPECT_EQ(DecodeMountField(GetParam().field), GetParam().decoded); }

INSTANTIATE_TEST_SUITE_P(Escapes, DecodeMountFieldCases,
                         ::testing::Values(DecodeCase{"/plain", "/plain"}, DecodeCase{"a\\040b", "a b"},
                                           DecodeCase{"\\012", "\n"}, DecodeCase{"\\134\\134", "\\\\"},
                                           DecodeCase{"end\\04", "end\\04"}, DecodeCase{"\\08x", "\\08x"},
                                           DecodeCase{"\\", "\\"}, DecodeCase{"\\777", "\xff"}));

}  // namespace

// The mountinfo parser and the decoding of its escapes.
#include <gtest/gtest.h>

#include "platform/win/kernel/MountInfo.h"

using quorvel::kernel::DecodeMountField;
using quorvel::kernel::MountEntry;
using quorvel::kernel::ParseMountInfo;

namespace {

// The four lines have 0, 3, 1 and 0 optional fields before the "-", so the type and the source
// have to be found from the separator and not by counting columns.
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
    // Root is the folder inside the file system that is mounted, here a subfolder of the volume
    // and not its top, as with a bind mount.
    EXPECT_EQ(entries[2].Root, "/user/projects");
    // Major number 0 is a valid value, as network file systems have no block device; it must not
    // be taken for a failed parse.
    EXPECT_EQ(entries[3].Major, 0u);
    EXPECT_EQ(entries[3].Minor, 50u);
    EXPECT_EQ(entries[3].Source, "fileserver:/export/share");
}

TEST(ParseMountInfo, DecodesEscapedBlanksInMountPointsAndSources) {
    // The parser sees a single backslash and three octal digits: 040 is 32, a blank; 011 is 9, a
    // tab; 134 is 92, a backslash. Fields have to be split at blanks before they are decoded, or
    // "My Disk" would fall into two fields and shift those after it.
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
    // Each bad line is dropped by itself, the empty one too, without ending the parse. The last
    // line counts although no newline closes it.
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
    // The root line and the 5000 from the loop. The last entry is checked as well, so a parse that
    // stopped early or mixed up lines would show.
    ASSERT_EQ(entries.size(), 5001u);
    EXPECT_EQ(entries.back().MountPoint, "/snap/app4999/1");
    EXPECT_EQ(entries.back().Minor, 4999u);
}

// A field as it stands in mountinfo, and the text it has to become.
struct DecodeCase {
    const char* field;
    const char* decoded;
};

class DecodeMountFieldCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeMountFieldCases, Decode) { EXPECT_EQ(DecodeMountField(GetParam().field), GetParam().decoded); }

// An escape is a backslash with exactly three octal digits. "\04" at the end is too short and
// "\08x" has an 8, so both stay as they are, like a lone backslash. A decoded backslash is not
// read again as the start of another escape. Octal 777 is 511, of which the low eight bits remain,
// 0xff.
INSTANTIATE_TEST_SUITE_P(Escapes, DecodeMountFieldCases,
                         ::testing::Values(DecodeCase{"/plain", "/plain"}, DecodeCase{"a\\040b", "a b"},
                                           DecodeCase{"\\012", "\n"}, DecodeCase{"\\134\\134", "\\\\"},
                                           DecodeCase{"end\\04", "end\\04"}, DecodeCase{"\\08x", "\\08x"},
                                           DecodeCase{"\\", "\\"}, DecodeCase{"\\777", "\xff"}));

// Which mount a path leads to, by the tree of mount numbers.
struct ShownCase {
    const char* name;
    // The first number of each line is the mount's own, the second that of the mount it sits on.
    // The cases turn on these two and on the order of the lines.
    const char* mountInfo;
    // Compared by whole path components: a mount on /srv/data2 does not hold /srv/data, though the
    // text begins the same.
    const char* path;
    // Zero can stand for none because no table here gives a mount that number.
    unsigned shownId;  // 0: none
};

// Neither the longest mount point nor the last line is enough to decide. In
// AMountOnTheFolderAboveMadeLater the disk on /srv/data has the longer match, yet the mount on
// /srv hides it.
class MountShownAt : public ::testing::TestWithParam<ShownCase> {};

TEST_P(MountShownAt, FollowsTheTreeOfMounts) {
    // The parsed entries go in as listed, bad numbering included; the table has to cope with
    // numbers that form no tree.
    const quorvel::kernel::MountTable table(ParseMountInfo(GetParam().mountInfo));
    const MountEntry* shown = table.ShownAt(GetParam().path);
    // ShownAt gives a null pointer when no mount fits, turned into 0 here to compare with the
    // case.
    EXPECT_EQ(shown != nullptr ? shown->Id : 0u, GetParam().shownId);
}

// The path is followed from the root mount through its children. With 2 and 3 both on mount 1, the
// way to /srv/data enters 3 at /srv, and 2 is no child of 3, so 3 is shown; when 2 sits on 3, it
// goes on to 2. Of two children on the same point, 22 and 28, the later one wins. The root is the
// mount whose parent is not in the table, wherever it is listed. When the numbers form no tree,
// only a mount exactly on the path counts, so /srv/data gives 0 in NoTreeNothingThere although /
// is mounted.
INSTANTIATE_TEST_SUITE_P(
    Tables, MountShownAt,
    ::testing::Values(
        ShownCase{"TheDiskItself",
                  "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                  "2 1 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n",
                  "/srv/data", 2},
        ShownCase{"AMountStackedOnIt",
                  "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                  "2 1 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n"
                  "3 2 0:50 / /srv/data rw - fuse.hang hang rw\n",
                  "/srv/data", 3},
        // Mounted on /srv after the disk: the disk's mount point now lies in the new file system.
        ShownCase{"AMountOnTheFolderAboveMadeLater",
                  "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                  "2 1 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n"
                  "3 1 0:50 / /srv rw - nfs4 server:/srv rw\n",
                  "/srv/data", 3},
        // Mounted on /srv before the disk: the disk sits on it and is seen.
        ShownCase{"AMountOnTheFolderAboveMadeEarlier",
                  "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                  "3 1 0:50 / /srv rw - tmpfs tmpfs rw\n"
                  "2 3 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n",
                  "/srv/data", 2},
        ShownCase{"NothingMountedThere",
                  "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                  "4 1 8:33 / /srv/data2 rw - ext4 /dev/sdc1 rw\n",
                  "/srv/data", 1},
        // As in a container: the root is listed after the mounts on it, and its parent is outside.
        ShownCase{"TheRootListedLast",
                  "21 27 0:20 / /proc rw - proc proc rw\n"
                  "22 27 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n"
                  "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                  "28 27 0:25 / /srv/data rw - tmpfs tmpfs rw\n",
                  "/srv/data", 28},
        ShownCase{"AMountOnTheRoot",
                  "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                  "5 1 0:30 / / rw - overlay overlay rw\n",
                  "/", 5},
        // Hand-made tables whose numbers form no tree: the last mount listed on the path.
        ShownCase{"NoTree",
                  "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                  "1 0 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n"
                  "9 0 0:50 / /srv/data rw - fuse.hang hang rw\n",
                  "/srv/data", 9},
        // A parent whose mount point does not hold the child's is no tree the kernel makes.
        ShownCase{"ParentNotAbove",
                  "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                  "25 1 0:24 / /run rw - tmpfs tmpfs rw\n"
                  "37 25 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n",
                  "/media/stick", 37},
        ShownCase{"NoTreeNothingThere",
                  "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n1 0 8:17 / /a rw - ext4 /dev/sdb1 rw\n", "/srv/data",
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

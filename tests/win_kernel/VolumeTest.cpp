// GetVolumeInformationA, the label links' escapes and SetErrorMode.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/Kernel.h"
#include "platform/win/kernel/VolumeLabels.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::kernel::DecodeLabelEscapes;
using quorvel::testing::FixtureRoot;
using quorvel::testing::ScopedSysroot;
using quorvel::testing::TempTree;

namespace {

// Folds both outcomes into one string: "<failed>" means the call returned false, an empty string
// that it succeeded on a volume without a label. The buffer starts as "untouched", so a success
// that wrote nothing cannot pass for an empty label.
std::string LabelOf(const char* rootPath) {
    char name[261] = "untouched";
    if (!GetVolumeInformationA(rootPath, name, sizeof name, nullptr, nullptr, nullptr, nullptr, 0))
        return "<failed>";
    return name;
}

TEST(GetVolumeInformationA, NamesTheVolumeByItsLabelLink) {
    ScopedSysroot root(FixtureRoot("desktop"));
    EXPECT_EQ(LabelOf("C:\\"), "system");
    EXPECT_EQ(LabelOf("E:\\"), "Home Disk");  // a dm device's link, \x20 decoded
    EXPECT_EQ(LabelOf("D:\\"), "");           // no label
    EXPECT_EQ(LabelOf("H:\\"), "");           // network drive
    EXPECT_EQ(LabelOf("I:\\"), "<failed>");
    EXPECT_EQ(LabelOf("A:\\"), "<failed>");
}

TEST(GetVolumeInformationA, GivesTheFileSystemNameAndRefusesShortBuffers) {
    ScopedSysroot root(FixtureRoot("desktop"));
    char fileSystem[16] = {};
    // Starts non-zero, so the 0 expected below proves that the call wrote it.
    DWORD serial = 99;
    DWORD flags = 99;
    DWORD componentLength = 0;
    ASSERT_TRUE(GetVolumeInformationA("G:\\", nullptr, 0, &serial, &componentLength, &flags, fileSystem,
                                      sizeof fileSystem));
    EXPECT_STREQ(fileSystem, "vfat");
    EXPECT_EQ(serial, 0u);
    EXPECT_EQ(componentLength, 255u);

    char shortName[6] = {};  // "system" needs 7 with its NUL
    // Cleared first, so that the error read below comes from the refused call and not from an
    // earlier one.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(
        GetVolumeInformationA("C:\\", shortName, sizeof shortName, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The boundary: six letters and the NUL fill the buffer exactly, which must still succeed.
    char exactName[7] = {};
    EXPECT_TRUE(
        GetVolumeInformationA("C:\\", exactName, sizeof exactName, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(exactName, "system");
}

TEST(GetVolumeInformationA, PassesLabelBytesOnAsTheyAre) {
    TempTree tree;
    tree.CopyFixture("c_and_e");
    // The link's name holds the escapes as text, a backslash, an x and two digits each, while %s
    // is there to show that a label is never used as a format string.
    tree.Link("dev/disk/by-label/bell\\x07\\xff\\xfe%s", "../../sda1");
    // Declared after the tree, so it is destroyed first: the services let go of the directory
    // before it is removed.
    ScopedSysroot root(tree.Root());
    EXPECT_EQ(LabelOf("C:\\"), "bell\a\xff\xfe%s");
}

struct EscapeCase {
    const char* linkName;
    const char* label;
};

class LabelEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(LabelEscapes, Decode) { EXPECT_EQ(DecodeLabelEscapes(GetParam().linkName), GetParam().label); }

// Two hex digits of either case make one byte: \x20 is 32, a space. Anything else stays as
// written, be it a wrong digit (\xzz), a missing one (\x2, \x) or another letter (\y20).
INSTANTIATE_TEST_SUITE_P(Names, LabelEscapes,
                         ::testing::Values(EscapeCase{"plain", "plain"}, EscapeCase{"My\\x20Disk", "My Disk"},
                                           EscapeCase{"a\\x2fb", "a/b"}, EscapeCase{"A\\x2FB", "A/B"},
                                           EscapeCase{"\\x5c", "\\"}, EscapeCase{"bad\\xzz", "bad\\xzz"},
                                           EscapeCase{"short\\x2", "short\\x2"}, EscapeCase{"\\x", "\\x"},
                                           EscapeCase{"\\y20", "\\y20"}));

TEST(SetErrorMode, StoresTheModeAndReturnsThePreviousOne) {
    // Each call hands back the mode set by the one before, so the last call both checks the second
    // mode and restores the original for later tests.
    const UINT original = SetErrorMode(SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(SEM_NOOPENFILEERRORBOX), SEM_FAILCRITICALERRORS);
    EXPECT_EQ(SetErrorMode(original), SEM_NOOPENFILEERRORBOX);
}

}  // namespace

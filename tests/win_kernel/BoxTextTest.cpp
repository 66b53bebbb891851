// The program's text as its message box shows it on Windows.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/user/BoxText.h"

using quorvel::user::BoxText;

namespace {

// Feeds BoxText console-style text and compares the whole result. Aligned option rows become
// "option: description" on one line, with an indented continuation joined by a space, and an
// escaped backslash is turned back into a plain one. Other text, including its final newline or
// the lack of one, must pass through unchanged.
struct BoxCase {
    const char* name;
    std::string text;
    std::string box;
};

class BoxTextCases : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxTextCases, ShowsPlainLines) { EXPECT_EQ(BoxText(GetParam().text), GetParam().box); }

// Octal 134 is 92, the backslash, so C:\134 is shown as C:\. Decoding makes one pass: in a\134134
// the first four characters become a backslash and the remaining 134 stays, giving a\134 and not a
// lone backslash. The case name becomes the test's name, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    BoxText, BoxTextCases,
    ::testing::Values(
        BoxCase{"OptionRowsBecomeOneLineEach",
                "Usage: quorvel [OPTION]\n"
                "\n"
                "      --snapshot FILE.png  draw the window\n"
                "                           (no window on the screen)\n"
                "  -h, --help               show this help and exit\n"
                "\n"
                "Without an option the monitor starts.\n",
                "Usage: quorvel [OPTION]\n"
                "\n"
                "--snapshot FILE.png: draw the window (no window on the screen)\n"
                "-h, --help: show this help and exit\n"
                "\n"
                "Without an option the monitor starts.\n"},
        BoxCase{"TheDriveRootAsTheUserWritesIt", "C:\tfixed\tC:\\134\tNTFS\t[System]\n",
                "C:\tfixed\tC:\\\tNTFS\t[System]\n"},
        // A label that holds the escape's own text was escaped at its backslash.
        BoxCase{"AnEscapedBackslashBeforeDigitsStaysOneBackslash", "E:\tfixed\tE:\\134\t\t[a\\134134]\n",
                "E:\tfixed\tE:\\\t\t[a\\134]\n"},
        BoxCase{"OtherEscapesStayVisible", "F:\tremovable\tF:\\134\t\t[tab\\011here]\n",
                "F:\tremovable\tF:\\\t\t[tab\\011here]\n"},
        BoxCase{"PlainTextIsKept", "Quorvel 1.2.3\n", "Quorvel 1.2.3\n"},
        BoxCase{"ALastLineWithoutNewlineHasNoneAdded", "quorvel: bad option", "quorvel: bad option"},
        BoxCase{"AnIndentedLineWithoutAGapIsNoOption", "  just indented\n", "  just indented\n"}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

}  // namespace

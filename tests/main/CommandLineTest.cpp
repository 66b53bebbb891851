// The command line: every option, its forms, and what is refused.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

// Runs tables of argument lists through ParseCommandLine() and compares the fields of the result.
// Accepted lists must give the right action, file, autostart switch and scale with an empty error;
// refused ones must give the Invalid action and the exact message. The argument lists hold no
// program name, just what follows it.
TEST(CommandLine, Accepted) {
    struct Case {
        std::vector<std::string> arguments;
        TProgramAction action;
        std::string file;
        bool autostartOn = false;
        // 0 lies outside the accepted range of 1 to 4, so it can mean that no scale was given.
        double scale = 0;
    };
    // Options with a value work both as two arguments and with "=". No arguments at all means
    // Monitor, and --scale alone leaves that action as it is. With --snapshot it may come before
    // or after.
    const Case cases[] = {
        {{}, TProgramAction::Monitor, ""},
        {{"--snapshot", "out.png"}, TProgramAction::Snapshot, "out.png"},
        {{"--snapshot=dir/out.png"}, TProgramAction::Snapshot, "dir/out.png"},
        {{"--list-drives"}, TProgramAction::ListDrives, ""},
        {{"--help"}, TProgramAction::Help, ""},
        {{"-h"}, TProgramAction::Help, ""},
        {{"--version"}, TProgramAction::Version, ""},
        {{"--autostart", "on"}, TProgramAction::Autostart, "", true},
        {{"--autostart=on"}, TProgramAction::Autostart, "", true},
        {{"--autostart", "off"}, TProgramAction::Autostart, "", false},
        {{"--autostart=off"}, TProgramAction::Autostart, "", false},
        {{"--scale", "2"}, TProgramAction::Monitor, "", false, 2},
        {{"--scale=4"}, TProgramAction::Monitor, "", false, 4},
        {{"--snapshot", "out.png", "--scale", "3"}, TProgramAction::Snapshot, "out.png", false, 3},
        {{"--scale", "1", "--snapshot=x.png"}, TProgramAction::Snapshot, "x.png", false, 1},
        {{"--scale", "1.5", "--snapshot=x.png"}, TProgramAction::Snapshot, "x.png", false, 1.5},
        {{"--scale=1.25"}, TProgramAction::Monitor, "", false, 1.25},
        {{"--scale", "1.75"}, TProgramAction::Monitor, "", false, 1.75},
        {{"--scale", "2.5"}, TProgramAction::Monitor, "", false, 2.5},
    };
    for (const Case& c : cases) {
        // front() must not be called on an empty vector, and the first case has no arguments.
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
        const TCommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.Action, c.action);
        EXPECT_EQ(line.SnapshotFile, c.file);
        EXPECT_EQ(line.AutostartOn, c.autostartOn);
        // Exact comparison works here, as 1.25, 1.5, 1.75 and 2.5 have exact binary forms.
        EXPECT_EQ(line.Scale, c.scale);
        EXPECT_EQ(line.Error, "");
    }
}

TEST(CommandLine, Refused) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // Matching is strict: "ON" is not "on", and "--autostartx" is unknown rather than a longer
    // "--autostart". An empty value after "=" counts as missing for --snapshot and --autostart. A
    // second --scale is refused even with the same number. 1.333 is refused although it lies
    // between 1 and 4; the fractions accepted above are all multiples of 0.25.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"file.png"}, "unexpected argument 'file.png'"},
        {{"--snapshot"}, "option '--snapshot' needs a file name"},
        {{"--snapshot="}, "option '--snapshot' needs a file name"},
        {{"--autostart"}, "option '--autostart' needs 'on' or 'off'"},
        {{"--autostart", "yes"}, "option '--autostart' needs 'on' or 'off'"},
        {{"--autostart="}, "option '--autostart' needs 'on' or 'off'"},
        {{"--autostart", "ON"}, "option '--autostart' needs 'on' or 'off'"},
        {{"--autostartx"}, "unknown option '--autostartx'"},
        {{"--help", "--version"}, "only one option at a time"},
        {{"--autostart", "on", "--autostart", "off"}, "only one option at a time"},
        {{"--snapshot", "a.png", "--list-drives"}, "only one option at a time"},
        {{"--scale"}, "option '--scale' needs a number from 1 to 4"},
        {{"--scale", "5"}, "option '--scale' needs a number from 1 to 4, not '5'"},
        {{"--scale=0"}, "option '--scale' needs a number from 1 to 4, not '0'"},
        {{"--scale", "2x"}, "option '--scale' needs a number from 1 to 4, not '2x'"},
        {{"--scale", "0.5"}, "option '--scale' needs a number from 1 to 4, not '0.5'"},
        {{"--scale", "4.25"}, "option '--scale' needs a number from 1 to 4, not '4.25'"},
        {{"--scale", "1.333"}, "option '--scale' needs a number from 1 to 4, not '1.333'"},
        {{"--scale", "2", "--scale", "2"}, "option '--scale' given twice"},
        {{"--scale", "2", "--list-drives"}, "option '--scale' goes only with the monitor or '--snapshot'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const TCommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.Action, TProgramAction::Invalid);
        // The whole message is compared, so a change in its wording has to be made here too.
        EXPECT_EQ(line.Error, c.error);
    }
}

}  // namespace

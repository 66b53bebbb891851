#include "app/CommandLine.h"

namespace {

TCommandLine Invalid(std::string error) { return TCommandLine{TProgramAction::Invalid, {}, std::move(error)}; }

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine result;
    bool actionGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        TCommandLine next;
        if (argument == "--help" || argument == "-h") {
            next.Action = TProgramAction::Help;
        } else if (argument == "--version") {
            next.Action = TProgramAction::Version;
        } else if (argument == "--list-drives") {
            next.Action = TProgramAction::ListDrives;
        } else if (argument == "--snapshot" || argument.starts_with("--snapshot=")) {
            next.Action = TProgramAction::Snapshot;
            if (argument == "--snapshot") {
                if (i + 1 == arguments.size()) return Invalid("option '--snapshot' needs a file name");
                next.SnapshotFile = arguments[++i];
            } else {
                next.SnapshotFile = argument.substr(std::string("--snapshot=").size());
            }
            if (next.SnapshotFile.empty()) return Invalid("option '--snapshot' needs a file name");
        } else if (argument.starts_with("-")) {
            return Invalid("unknown option '" + argument + "'");
        } else {
            return Invalid("unexpected argument '" + argument + "'");
        }
        if (actionGiven) return Invalid("only one option at a time");
        actionGiven = true;
        result = next;
    }
    return result;
}

std::string UsageText() {
    return "Usage: quorvel [OPTION]\n"
           "A small always-on-top monitor of free memory, swap and disk space.\n"
           "\n"
           "      --snapshot FILE.png  draw the window as it would start into FILE.png and exit\n"
           "                           (no window on the screen, no tray icon, settings only read)\n"
           "      --list-drives        print the drive letters and where they come from\n"
           "  -h, --help               show this help and exit\n"
           "      --version            show the version and exit\n"
           "\n"
           "Without an option the monitor starts; a second start brings the running one forward.\n"
           "Settings: $XDG_CONFIG_HOME/quorvel/HKEY_CURRENT_USER.reg (default ~/.config/quorvel).\n"
           "QUORVEL_SYSROOT=DIR reads /proc, /sys, /dev and the mounts below DIR instead of /.\n";
}

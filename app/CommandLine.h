// The program's command line. Without arguments the program is the monitor; the options serve
// bug reports, documentation and scripts.
#pragma once

#include <string>
#include <vector>

enum class TProgramAction { Monitor, Snapshot, ListDrives, Autostart, Help, Version, Invalid };

struct TCommandLine {
    TProgramAction Action = TProgramAction::Monitor;
    std::string SnapshotFile;  // for Snapshot
    bool AutostartOn = false;  // for Autostart: write the login entry (true) or remove it
    double Scale = 0;          // --scale, 1 to 4 (1.5 ...), for Monitor and Snapshot; 0 when not given
    std::string Error;         // for Invalid: what is wrong, for the user
};

// The arguments after the program name.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text of --help.
std::string UsageText();

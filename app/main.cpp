// quorvel: the monitor, or with an option a snapshot, the drive list, the login entry, help or the
// version.
#include <cmath>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Unit1/About.h"
#include "app/CommandLine.h"
#include "app/Program.h"
#include "platform/vcl/Display.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Autostart.h"
#include "platform/win/DriveList.h"
#include "platform/win/ProgramOutput.h"

namespace {

// The scale --scale gave, back in 96ths.
quorvel::user::Scale ScaleOf(const TCommandLine& line) {
    return quorvel::user::Scale::FromUnits(
        static_cast<int>(std::lround(line.Scale * quorvel::user::Scale::kUnit)));
}

// Connects the toolkit to the display, makes the application object and runs `body`.
template <typename Body>
int WithApplication(const char* backend, std::optional<quorvel::user::Scale> scale, Body body) {
    try {
        InitializeDisplay(backend, scale);
    } catch (const std::exception& e) {
        WriteProgramText(TOutputStream::Error,
                         std::string("quorvel: cannot open the display (") + e.what() + ")\n");
        return 1;
    }
    // Without any usable font nothing can be drawn, not even an error box.
    CheckFontSetup();
    Application = new TApplication(nullptr);
    const int status = body();
    delete Application;
    FinalizeDisplay();
    return status;
}

// Writes or removes the login entry and says which file it touched. A program whose path no entry
// can carry is refused like a command line that cannot be carried out: status 2, nothing written.
int SwitchAutostart(bool on) {
    std::string error;
    bool refused = false;
    if (!(on ? EnableAutostart(error, &refused) : DisableAutostart(error))) {
        WriteProgramText(TOutputStream::Error, "quorvel: " + error + "\n");
        return refused ? 2 : 1;
    }
    const std::string path = AutostartEntryPath();
    WriteProgramText(TOutputStream::Out, on ? "Quorvel starts at login: " + path + "\n"
                                            : "Quorvel no longer starts at login (" + path + " removed)\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const TCommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    try {
        switch (line.Action) {
        case TProgramAction::Help: WriteProgramText(TOutputStream::Out, UsageText()); return 0;
        case TProgramAction::Version:
            WriteProgramText(TOutputStream::Out, std::string("Quorvel ") + kProgramVersion + "\n");
            return 0;
        case TProgramAction::ListDrives: {
            std::ostringstream list;
            WriteDriveList(list);
            return WriteProgramText(TOutputStream::Out, list.str()) ? 0 : 1;
        }
        case TProgramAction::Autostart: return SwitchAutostart(line.AutostartOn);
        case TProgramAction::Invalid:
            WriteProgramText(TOutputStream::Error,
                             "quorvel: " + line.Error + "\nTry 'quorvel --help' for more information.\n");
            return 2;
        case TProgramAction::Snapshot:
            // A snapshot shows the window as designed unless a scale is asked for.
            return WithApplication("headless", line.Scale != 0 ? ScaleOf(line) : quorvel::user::Scale(1),
                                   [&] { return RunSnapshot(line.SnapshotFile); });
        case TProgramAction::Monitor:
            return WithApplication(DesktopBackendName().c_str(),
                                   line.Scale != 0 ? std::optional(ScaleOf(line)) : std::nullopt,
                                   [] { return RunMonitor(); });
        }
    } catch (const std::exception& e) {
        WriteProgramText(TOutputStream::Error, std::string("quorvel: ") + e.what() + "\n");
        return 1;
    }
    return 0;
}

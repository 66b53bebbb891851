// The program entry's steps, from the unit initialisations to the shutdown. The display backend
// and the application object must exist before either runs (main does that).
#pragma once

#include <string>

#include "platform/win/SelfCheck.h"

using TImageCheck = bool (*)();

enum class TStartResult { Run, SecondInstance, ModifiedImage };

// Entry steps 1 to 8: the unit initialisations; then, in a first instance whose image is
// intact, the application's title, hint and icon and the two forms. A failed self-check has
// shown its error box when this returns.
TStartResult StartMonitor(TImageCheck imageIntact = &ProgramImageIntact);
// Step 10, the shutdown: the forms go (the options form first), then the unit finalisations.
void EndMonitor();

// The monitor: the guard decides, then (in a first instance) the self-check, the forms and the
// message loop until the main form closes; then the forms go and the units finalise. Returns the
// exit status: 0, or 1 when the self-check fails.
int RunMonitor(TImageCheck imageIntact = &ProgramImageIntact);

// The start-up sequence without the instance guard, the first refresh painted, the main window
// written to `path` as a PNG. Settings are only read. Errors go to stderr; returns 0 or 1.
int RunSnapshot(const std::string& path, TImageCheck imageIntact = &ProgramImageIntact);

// Shown (and printed on stderr) when the self-check fails.
inline constexpr const char* kModifiedImageMessage = "The program file has been modified and will not run.";

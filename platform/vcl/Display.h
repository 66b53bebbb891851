// Connects the toolkit to a display: "x11" or "win32" for the desktop, "headless" for tests and
// snapshots.
#pragma once

#include <optional>
#include <string>

#include "platform/win/Scale.h"

// Installs the named display backend and the window services over it, and sets the display
// scale: `scale` when given, else the one the desktop asks for (ChooseDisplayScale).
// Throws Exception with a message for the user when the display cannot be opened.
void InitializeDisplay(const std::string& backendName, std::optional<quorvel::user::Scale> scale = {});
// Ends what InitializeDisplay started, once the application object is gone: the window services
// with every window and timer they still hold.
void FinalizeDisplay();

// The desktop's backend in this build: "win32" on Windows, "x11" elsewhere.
std::string DesktopBackendName();

// The scale for a desktop: QUORVEL_SCALE when it names one (ParseDisplayScale), else GDK_SCALE,
// a whole number (at most 4), else the desktop's text density over 96 dots per inch to the
// nearest quarter, as desktops offer them (120 dpi is 1.25, 144 is 1.5); 1 to 4. A variable that
// is unset (nullptr), empty or no such number is passed over.
quorvel::user::Scale ChooseDisplayScale(const char* quorvelScale, const char* gdkScale, int desktopDpi);

// The scale a text names: a number from 1 to 4 with at most two decimals ("2", "1.5", "1.25"),
// kept to the nearest 96th; nothing for any other text.
std::optional<quorvel::user::Scale> ParseDisplayScale(const char* text);

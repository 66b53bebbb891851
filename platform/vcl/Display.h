// Connects the toolkit to a display: "x11" or "win32" for the desktop, "headless" for tests and
// snapshots.
#pragma once

#include <string>

// Installs the named display backend and the window services over it, and sets the display
// scale: `scale` when it is 1 to 4, else the one the desktop asks for (ChooseDisplayScale).
// Throws Exception with a message for the user when the display cannot be opened.
void InitializeDisplay(const std::string& backendName, int scale = 0);
// Ends what InitializeDisplay started, once the application object is gone: the window services
// with every window and timer they still hold.
void FinalizeDisplay();

// The desktop's backend in this build: "win32" on Windows, "x11" elsewhere.
std::string DesktopBackendName();

// The whole-number scale for a desktop: QUORVEL_SCALE when it is 1 to 4, else GDK_SCALE (at
// most 4), else the desktop's text density over 96 dots per inch, rounded down; at least 1.
// A variable that is unset (nullptr), empty or not a positive number is passed over.
int ChooseDisplayScale(const char* quorvelScale, const char* gdkScale, int desktopDpi);

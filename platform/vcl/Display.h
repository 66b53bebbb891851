// Connects the toolkit to a display: "x11" for the desktop, "headless" for tests and snapshots.
#pragma once

#include <string>

// Installs the named display backend and the window services over it. Throws Exception with a
// message for the user when the display cannot be opened.
void InitializeDisplay(const std::string& backendName);

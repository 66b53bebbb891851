// Chooses and installs the display backend once at start.
#pragma once

#include <memory>
#include <string>

#include "platform/backend/Backend.h"

namespace quorvel::backend {

// "x11" or "win32" (the desktop; x11 needs a display), "headless" (in memory). Throws
// std::runtime_error with a message for the user when the backend cannot start or is not built in.
std::unique_ptr<Backend> createBackend(const std::string& name);
bool x11Available();
// The backend of the desktop this build runs on: "win32" on Windows, else "x11".
const char* desktopBackendName();

}  // namespace quorvel::backend

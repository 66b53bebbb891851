// The desktop backend on Windows: top-level windows, presentation, tray icons and messages over
// user32, gdi32 and shell32.
#pragma once

#include <memory>

#include "platform/backend/Backend.h"

namespace quorvel::backend {

// Throws std::runtime_error when the window class cannot be registered.
std::unique_ptr<Backend> createWin32Backend();

}  // namespace quorvel::backend

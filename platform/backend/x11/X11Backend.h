// The desktop backend: top-level windows, presentation, tray icons and messages over Xlib.
#pragma once

#include <memory>

#include "platform/backend/Backend.h"

namespace quorvel::backend {

// Connects to the X display (nullptr: $DISPLAY). Throws std::runtime_error when none can be opened.
std::unique_ptr<Backend> createX11Backend(const char* displayName = nullptr);

}  // namespace quorvel::backend

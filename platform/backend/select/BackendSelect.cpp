/*
 * Turns a backend name into a new backend owned by the caller, with headless in every build and
 * the desktop ones only where their switch is on.
 */
#include "platform/backend/select/BackendSelect.h"

#include <stdexcept>

#include "platform/backend/headless/HeadlessBackend.h"
#if QUORVEL_HAVE_X11
#include "platform/backend/x11/X11Backend.h"
#endif
#if QUORVEL_HAVE_WIN32
#include "platform/backend/win32/Win32Backend.h"
#endif

namespace quorvel::backend {

bool x11Available() { return QUORVEL_HAVE_X11 != 0; }

const char* desktopBackendName() { return QUORVEL_HAVE_WIN32 ? "win32" : "x11"; }

std::unique_ptr<Backend> createBackend(const std::string& name) {
    if (name == "headless") return std::make_unique<quorvel::backend::headless::HeadlessBackend>();
#if QUORVEL_HAVE_X11
    if (name == "x11") return createX11Backend();
#endif
#if QUORVEL_HAVE_WIN32
    if (name == "win32") return createWin32Backend();
#endif
    // Reached by unknown names and equally by known ones whose branch the build left out.
    throw std::runtime_error("display backend \"" + name + "\" is not available in this build");
}

}  // namespace quorvel::backend

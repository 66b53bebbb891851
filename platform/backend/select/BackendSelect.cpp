#include "platform/backend/select/BackendSelect.h"

#include <stdexcept>

#include "platform/backend/headless/HeadlessBackend.h"
#if QUORVEL_HAVE_X11
#include "platform/backend/x11/X11Backend.h"
#endif

namespace backend {

bool x11Available() { return QUORVEL_HAVE_X11 != 0; }

std::unique_ptr<Backend> createBackend(const std::string& name) {
    if (name == "headless") return std::make_unique<HeadlessBackend>();
#if QUORVEL_HAVE_X11
    if (name == "x11") return createX11Backend();
#endif
    throw std::runtime_error("display backend \"" + name + "\" is not available in this build");
}

}  // namespace backend

/*
 * Keeps the one backend in a function-local static that installBackend fills and currentBackend
 * returns by reference.
 */
#include "platform/backend/Backend.h"

#include <stdexcept>

namespace quorvel::backend {
namespace {
std::unique_ptr<Backend>& installed() {
    static std::unique_ptr<Backend> backend;
    return backend;
}
}  // namespace

Backend& currentBackend() {
    if (!installed()) throw std::logic_error("no display backend installed");
    return *installed();
}

// Destroys any earlier backend, so references already handed out end here.
void installBackend(std::unique_ptr<Backend> backend) { installed() = std::move(backend); }

bool hasBackend() { return installed() != nullptr; }

}  // namespace quorvel::backend

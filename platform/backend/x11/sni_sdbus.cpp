#include "platform/backend/x11/sni_sdbus.h"

#include "platform/os/SharedLibrary.h"

namespace quorvel::backend::x11 {
namespace {

const SdBus* bound = nullptr;

}  // namespace

std::unique_ptr<SdBus> bindSdBus(const char* library, std::string* error) {
    // Lazy: what the library calls in the libraries below it is resolved when first called.
    void* handle = os::openLibrary(library, RTLD_LAZY, error);
    if (!handle) return nullptr;
    auto api = std::make_unique<SdBus>();
    std::string missing;
#define QUORVEL_SDBUS_BIND(name) os::bindEntry(handle, "sd_bus_" #name, api->name, missing);
    QUORVEL_SDBUS_ENTRIES(QUORVEL_SDBUS_BIND)
#undef QUORVEL_SDBUS_BIND
    if (!os::entriesComplete(handle, missing, library, error)) return nullptr;
    return api;
}

const SdBus* openSdBus() {
    // Never freed: a bus connection may still make its last calls while the program ends.
    static const SdBus* const api = bindSdBus(sdBusLibrary).release();
    bound = api;
    return api;
}

const SdBus& sdbus() { return *bound; }

void markVtable(sd_bus_vtable* vtable) {
    vtable[0].x.start.vtable_format_reference = sdbus().object_vtable_format;
}

}  // namespace quorvel::backend::x11

#include "platform/backend/x11/sni_sdbus.h"

#include <dlfcn.h>

namespace quorvel::backend::x11 {
namespace {

const SdBus* bound = nullptr;

// Looks `name` up; the first name not found is kept in `missing`.
template <typename Entry>
void bind(void* library, const char* name, Entry& out, std::string& missing) {
    out = reinterpret_cast<Entry>(::dlsym(library, name));
    if (!out && missing.empty()) missing = name;
}

}  // namespace

std::unique_ptr<SdBus> bindSdBus(const char* library, std::string* error) {
    // Lazy: what the library calls in the libraries below it is resolved when first called.
    void* handle = ::dlopen(library, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        if (error) *error = why ? why : "cannot be opened";
        return nullptr;
    }
    auto api = std::make_unique<SdBus>();
    std::string missing;
#define QUORVEL_SDBUS_BIND(name) bind(handle, "sd_bus_" #name, api->name, missing);
    QUORVEL_SDBUS_ENTRIES(QUORVEL_SDBUS_BIND)
#undef QUORVEL_SDBUS_BIND
    if (!missing.empty()) {
        ::dlclose(handle);
        if (error) *error = "no " + missing + " in " + library;
        return nullptr;
    }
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

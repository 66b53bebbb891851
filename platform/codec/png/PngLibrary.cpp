#include "platform/codec/png/PngLibrary.h"

#include <dlfcn.h>

namespace quorvel::png {
namespace {

constexpr const char* kLibraryName = "libpng16.so.16";

// Looks `name` up; the first name not found is kept in `missing`.
template <typename Entry>
void bind(void* library, const char* name, Entry& out, std::string& missing) {
    out = reinterpret_cast<Entry>(::dlsym(library, name));
    if (!out && missing.empty()) missing = name;
}

}  // namespace

std::unique_ptr<const PngLibrary> bindPngLibrary(const char* library, std::string* error) {
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        if (error) *error = why ? why : std::string(library) + ": cannot be opened";
        return nullptr;
    }
    auto api = std::make_unique<PngLibrary>();
    std::string missing;
#define QUORVEL_PNG_BIND(name) bind(handle, "png_" #name, api->name, missing);
    QUORVEL_PNG_ENTRIES(QUORVEL_PNG_BIND)
#undef QUORVEL_PNG_BIND
    if (!missing.empty()) {
        ::dlclose(handle);
        if (error) *error = "no " + missing + " in " + library;
        return nullptr;
    }
    return api;
}

const PngLibrary* loadPngLibrary(std::string* error) {
    static std::string failure;
    static const PngLibrary* const api = bindPngLibrary(kLibraryName, &failure).release();
    if (!api && error) *error = failure;
    return api;
}

}  // namespace quorvel::png

/*
 * Fills a table of libpng function pointers on the first request and hands that same table to
 * later callers.
 */
#include "platform/codec/png/PngLibrary.h"

#include "platform/os/SharedLibrary.h"

namespace quorvel::png {
namespace {

constexpr const char* kLibraryName = "libpng16.so.16";

}  // namespace

std::unique_ptr<const PngLibrary> bindPngLibrary(const char* library, std::string* error) {
    void* handle = os::openLibrary(library, RTLD_NOW, error);
    if (!handle) return nullptr;
    auto api = std::make_unique<PngLibrary>();
    std::string missing;
#define QUORVEL_PNG_BIND(name) os::bindEntry(handle, "png_" #name, api->name, missing);
    QUORVEL_PNG_ENTRIES(QUORVEL_PNG_BIND)
#undef QUORVEL_PNG_BIND
    if (!os::entriesComplete(handle, missing, library, error)) return nullptr;
    return api;
}

const PngLibrary* loadPngLibrary(std::string* error) {
    static std::string failure;
    // Initialised once, even when several threads call; a failed attempt is not repeated.
    // release() gives up ownership, so the table is never freed.
    static const PngLibrary* const api = bindPngLibrary(kLibraryName, &failure).release();
    if (!api && error) *error = failure;
    return api;
}

}  // namespace quorvel::png

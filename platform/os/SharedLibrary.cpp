/*
 * Wraps the dynamic loader. A caller opens a library, looks up its entries with one shared
 * `missing` string, then calls entriesComplete before using a slot, since lookups go on after a
 * failure and leave null slots.
 */
#include "platform/os/SharedLibrary.h"

#include <link.h>

namespace quorvel::os {

void* openLibrary(const char* name, int mode, std::string* error) {
    void* library = ::dlopen(name, mode | RTLD_LOCAL);
    if (library == nullptr && error != nullptr) {
        const char* why = ::dlerror();
        *error = why ? why : std::string(name) + ": cannot be opened";
    }
    return library;
}

void* findEntry(void* library, const char* symbol, std::string& missing) {
    void* entry = ::dlsym(library, symbol);
    if (entry == nullptr && missing.empty()) missing = symbol;
    return entry;
}

// On false the handle is closed, so the caller must not use it or close it again.
bool entriesComplete(void* library, const std::string& missing, const char* name, std::string* error) {
    if (missing.empty()) return true;
    ::dlclose(library);
    if (error != nullptr) *error = "no " + missing + " in " + name;
    return false;
}

std::string libraryFile(void* library, const char* fallback) {
    link_map* map = nullptr;
    if (::dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr ||
        map->l_name[0] == '\0')
        return fallback;
    return map->l_name;
}

}  // namespace quorvel::os

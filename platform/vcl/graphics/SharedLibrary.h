// Entry points of a library opened at run time, looked up by name into typed slots.
#pragma once

#include <dlfcn.h>

#include <string>

namespace quorvel::fonts {

// Looks `name` up in `library`; false when it is not there.
template <typename Function>
bool Bind(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(::dlsym(library, name));
    return out != nullptr;
}

// The file `library` was loaded from, or `fallback` when the loader does not say.
std::string LibraryFile(void* library, const char* fallback);

}  // namespace quorvel::fonts

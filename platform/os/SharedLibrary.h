// Libraries opened at run time, when something first needs them: a run that does without one
// never maps it. Entry points are looked up by name into slots typed from the library's header.
#pragma once

#include <dlfcn.h>

#include <string>

namespace quorvel::os {

// Opens `name` for this program alone with `mode` (RTLD_NOW or RTLD_LAZY); nullptr, with the
// loader's reason in `error`, when it cannot be opened.
void* openLibrary(const char* name, int mode, std::string* error = nullptr);

// The address of `symbol` in `library`; nullptr, and the symbol kept in `missing` if it is the
// first one not found.
void* findEntry(void* library, const char* symbol, std::string& missing);

// Looks `symbol` up in `library` into `slot`; the first symbol not found is kept in `missing`.
template <typename Entry>
void bindEntry(void* library, const char* symbol, Entry& slot, std::string& missing) {
    slot = reinterpret_cast<Entry>(findEntry(library, symbol, missing));
}

// True when no entry point was `missing`; otherwise closes `library` and says in `error` which
// one the library `name` lacks.
bool entriesComplete(void* library, const std::string& missing, const char* name, std::string* error);

// The file `library` was loaded from, or `fallback` when the loader does not say.
std::string libraryFile(void* library, const char* fallback);

}  // namespace quorvel::os

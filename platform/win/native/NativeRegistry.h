// The registry calls of the real Windows API, behind plain C++ types (see NativeKernel.h for why).
// Keys travel as std::uintptr_t, results as Windows' error codes.
#pragma once

#include <cstdint>

namespace quorvel::native {

// Windows' own handle of HKEY_CURRENT_USER (sign-extended on 64-bit Windows, so it differs from
// the number our headers give the root).
std::uintptr_t CurrentUserKey();

long CreateKey(std::uintptr_t key, const char* subKey, std::uint32_t options, std::uint32_t access,
               std::uintptr_t* result, std::uint32_t* disposition);
long OpenKey(std::uintptr_t key, const char* subKey, std::uint32_t options, std::uint32_t access,
             std::uintptr_t* result);
long CloseKey(std::uintptr_t key);
long FlushKey(std::uintptr_t key);
long QueryValue(std::uintptr_t key, const char* name, std::uint32_t* type, std::uint8_t* data,
                std::uint32_t* size);
long SetValue(std::uintptr_t key, const char* name, std::uint32_t type, const std::uint8_t* data,
              std::uint32_t size);
long DeleteValue(std::uintptr_t key, const char* name);

}  // namespace quorvel::native

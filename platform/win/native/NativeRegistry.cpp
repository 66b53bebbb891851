// The only place the registry services see <windows.h>; see NativeRegistry.h.
#include "platform/win/native/NativeRegistry.h"

#include <windows.h>

namespace quorvel::native {
namespace {

HKEY ToKey(std::uintptr_t key) { return reinterpret_cast<HKEY>(key); }
std::uintptr_t FromKey(HKEY key) { return reinterpret_cast<std::uintptr_t>(key); }

}  // namespace

std::uintptr_t CurrentUserKey() { return FromKey(HKEY_CURRENT_USER); }

long CreateKey(std::uintptr_t key, const char* subKey, std::uint32_t options, std::uint32_t access,
               std::uintptr_t* result, std::uint32_t* disposition) {
    HKEY opened = nullptr;
    DWORD how = 0;
    const LSTATUS status =
        ::RegCreateKeyExA(ToKey(key), subKey, 0, nullptr, options, access, nullptr, &opened, &how);
    if (result) *result = status == ERROR_SUCCESS ? FromKey(opened) : 0;
    if (disposition && status == ERROR_SUCCESS) *disposition = how;
    return status;
}

long OpenKey(std::uintptr_t key, const char* subKey, std::uint32_t options, std::uint32_t access,
             std::uintptr_t* result) {
    HKEY opened = nullptr;
    const LSTATUS status = ::RegOpenKeyExA(ToKey(key), subKey, options, access, &opened);
    if (result) *result = status == ERROR_SUCCESS ? FromKey(opened) : 0;
    return status;
}

long CloseKey(std::uintptr_t key) { return ::RegCloseKey(ToKey(key)); }

long FlushKey(std::uintptr_t key) { return ::RegFlushKey(ToKey(key)); }

long QueryValue(std::uintptr_t key, const char* name, std::uint32_t* type, std::uint8_t* data,
                std::uint32_t* size) {
    // DWORD is unsigned long here, a different type from std::uint32_t of the same size.
    DWORD valueType = 0;
    DWORD valueSize = size ? *size : 0;
    const LSTATUS status = ::RegQueryValueExA(ToKey(key), name, nullptr, type ? &valueType : nullptr, data,
                                              size ? &valueSize : nullptr);
    if (type && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA)) *type = valueType;
    if (size && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA)) *size = valueSize;
    return status;
}

long SetValue(std::uintptr_t key, const char* name, std::uint32_t type, const std::uint8_t* data,
              std::uint32_t size) {
    return ::RegSetValueExA(ToKey(key), name, 0, type, data, size);
}

long DeleteValue(std::uintptr_t key, const char* name) { return ::RegDeleteValueA(ToKey(key), name); }

}  // namespace quorvel::native

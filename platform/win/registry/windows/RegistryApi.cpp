// The registry functions over the real registry. Our headers give HKEY_CURRENT_USER as the
// number 0x80000001, while 64-bit Windows sign-extends its own, so the root is translated here;
// every other key is a handle Windows gave out and goes back to it unchanged.
#include "platform/win/RegistryApi.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/win/native/NativeRegistry.h"

namespace {

namespace native = quorvel::native;

std::uintptr_t NativeKey(HKEY key) { return key == HKEY_CURRENT_USER ? native::CurrentUserKey() : key; }

// A value as it was before a group of writes, to put back when a later write of the group fails.
struct Previous {
    const char* name;
    std::optional<DWORD> type;  // none: there was no such value
    std::vector<BYTE> data;
};

Previous Remember(HKEY key, const char* name) {
    Previous previous{name, std::nullopt, {}};
    DWORD type = 0, size = 0;
    if (native::QueryValue(NativeKey(key), name, &type, nullptr, &size) != ERROR_SUCCESS) return previous;
    std::vector<BYTE> data(size);
    // The value may grow between the two calls; then it is taken as it was asked.
    if (native::QueryValue(NativeKey(key), name, &type, data.data(), &size) != ERROR_SUCCESS) return previous;
    data.resize(size);
    previous.type = type;
    previous.data = std::move(data);
    return previous;
}

void Restore(HKEY key, const Previous& previous) {
    if (previous.type) {
        native::SetValue(NativeKey(key), previous.name, *previous.type, previous.data.data(),
                         static_cast<DWORD>(previous.data.size()));
    } else {
        native::DeleteValue(NativeKey(key), previous.name);
    }
}

}  // namespace

LSTATUS RegCreateKeyExA(HKEY hKey, const char* lpSubKey, DWORD, char*, DWORD dwOptions, REGSAM samDesired,
                        void*, HKEY* phkResult, DWORD* lpdwDisposition) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    return native::CreateKey(NativeKey(hKey), lpSubKey, dwOptions, samDesired, phkResult, lpdwDisposition);
}

LSTATUS RegOpenKeyExA(HKEY hKey, const char* lpSubKey, DWORD ulOptions, REGSAM samDesired, HKEY* phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    return native::OpenKey(NativeKey(hKey), lpSubKey, ulOptions, samDesired, phkResult);
}

LSTATUS RegCloseKey(HKEY hKey) { return native::CloseKey(NativeKey(hKey)); }

LSTATUS RegFlushKey(HKEY hKey) { return native::FlushKey(NativeKey(hKey)); }

LSTATUS RegQueryValueExA(HKEY hKey, const char* lpValueName, DWORD*, DWORD* lpType, BYTE* lpData,
                         DWORD* lpcbData) {
    if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
    return native::QueryValue(NativeKey(hKey), lpValueName, lpType, lpData, lpcbData);
}

LSTATUS RegSetValueExA(HKEY hKey, const char* lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
    return native::SetValue(NativeKey(hKey), lpValueName, dwType, lpData, cbData);
}

// The registry has no group write outside a transaction, so the values are written one by one and
// a failure puts back the ones already written: the key ends with all new values or all old ones.
// A reader in between may see some of each, which the per-value registry of Windows accepts.
LSTATUS RegSetMultipleValuesA(HKEY hKey, const REG_VALUE_ENTRY* lpValues, DWORD dwCount) {
    if (dwCount > 0 && !lpValues) return ERROR_INVALID_PARAMETER;
    std::vector<Previous> written;
    for (DWORD i = 0; i < dwCount; ++i) {
        const REG_VALUE_ENTRY& entry = lpValues[i];
        Previous previous = Remember(hKey, entry.lpValueName);
        const LSTATUS status =
            native::SetValue(NativeKey(hKey), entry.lpValueName, entry.dwType, entry.lpData, entry.cbData);
        if (status != ERROR_SUCCESS) {
            for (auto undo = written.rbegin(); undo != written.rend(); ++undo) Restore(hKey, *undo);
            return status;
        }
        written.push_back(std::move(previous));
    }
    return ERROR_SUCCESS;
}

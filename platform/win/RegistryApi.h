// The registry functions, under their Windows names, over the per-user store of
// platform/win/registry: one REGEDIT4 text file per hive, read afresh on every call.
#pragma once

#include "platform/win/WinError.h"
#include "platform/win/WinTypes.h"

using HKEY = std::uintptr_t;  // 0 = none
using REGSAM = DWORD;
using LSTATUS = LONG;

// Only the current user's hive exists; any other root answers ERROR_INVALID_HANDLE.
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Opens lpSubKey below hKey, creating the missing keys. A new key lives in this process's memory
// until a value is written into it; creating a key never writes the store.
LSTATUS RegCreateKeyExA(HKEY hKey, const char* lpSubKey, DWORD Reserved, char* lpClass, DWORD dwOptions,
                        REGSAM samDesired, void* lpSecurityAttributes, HKEY* phkResult,
                        DWORD* lpdwDisposition);
// Opens an existing key (stored, or created earlier by this process).
LSTATUS RegOpenKeyExA(HKEY hKey, const char* lpSubKey, DWORD ulOptions, REGSAM samDesired, HKEY* phkResult);
LSTATUS RegCloseKey(HKEY hKey);
// Every successful write is on disk when this returns, so flushing has nothing left to do.
LSTATUS RegFlushKey(HKEY hKey);
// lpData null: only the type and the size are returned. A buffer that is too small gets
// ERROR_MORE_DATA and the size needed in *lpcbData.
LSTATUS RegQueryValueExA(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType, BYTE* lpData,
                         DWORD* lpcbData);
LSTATUS RegSetValueExA(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                       DWORD cbData);

// One value for RegSetMultipleValuesA.
struct REG_VALUE_ENTRY {
    const char* lpValueName;
    DWORD dwType;
    const BYTE* lpData;
    DWORD cbData;
};
// Not in the Windows API (which gets the same from a transacted key): stores several values of one
// key in one replacement of the store, so that any reader sees all of them or none. The first
// error of any value fails the whole call and nothing is stored.
LSTATUS RegSetMultipleValuesA(HKEY hKey, const REG_VALUE_ENTRY* lpValues, DWORD dwCount);

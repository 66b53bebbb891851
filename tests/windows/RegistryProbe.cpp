/*
 * Reads, writes and deletes keys and values under HKEY_CURRENT_USER through direct registry calls.
 * Deleting something absent counts as success, so tests can clean up without knowing whether an
 * entry exists. The read functions return nullopt on any error, so a missing value and an
 * unreadable one look the same.
 */
#include "tests/windows/RegistryProbe.h"

#include <windows.h>

#include <vector>

namespace quorvel::testing {

bool DeleteUserKey(const std::string& key) {
    const LSTATUS status = ::RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return false;
    // The key may already have gone with its tree, so only a denied access counts as failure here.
    return ::RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str()) != ERROR_ACCESS_DENIED;
}

bool UserKeyExists(const std::string& key) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    ::RegCloseKey(opened);
    return true;
}

std::optional<RawValue> ReadUserValue(const std::string& key, const std::string& name) {
    DWORD type = 0, size = 0;
    // Asks for the size first, then reads. RRF_NOEXPAND keeps %NAME% references as stored.
    if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
                       nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<char> data(size);
    if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
                       data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // Built by length, so NULs in the data survive: a REG_SZ "abc" gives four bytes.
    return RawValue{type, std::string(data.data(), size)};
}

bool WriteUserValue(const std::string& key, const std::string& name, const RawValue& value) {
    HKEY opened = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                          nullptr) != ERROR_SUCCESS)
        return false;
    // The bytes are stored as given, so for a text type the caller includes the NUL.
    const LSTATUS status = ::RegSetValueExA(opened, name.c_str(), 0, value.type,
                                            reinterpret_cast<const BYTE*>(value.data.data()),
                                            static_cast<DWORD>(value.data.size()));
    ::RegCloseKey(opened);
    return status == ERROR_SUCCESS;
}

bool DeleteUserValue(const std::string& key, const std::string& name) {
    const LSTATUS status = ::RegDeleteKeyValueA(HKEY_CURRENT_USER, key.c_str(), name.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

std::optional<std::wstring> ReadUserTextW(const std::wstring& key, const std::wstring& name) {
    DWORD size = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The size is in bytes: "abc" with its NUL takes 8, giving 8 / 2 + 1 = 5 characters, later cut
    // back to 3 at the first NUL.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text.data(),
                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
    return text;
}

std::string ProgramPath() {
    char path[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length);
}

}  // namespace quorvel::testing

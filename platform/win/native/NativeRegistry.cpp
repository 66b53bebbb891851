// The only place the registry services see <windows.h>; see NativeRegistry.h. Names and string
// data are UTF-8 on our side and UTF-16 in the registry, so that any other program (regedit, the
// shell reading the Run key) reads them as they are meant.
#include "platform/win/native/NativeRegistry.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/win32/win32_strings.h"

namespace quorvel::native {
namespace {

using quorvel::backend::win32::utf16;
using quorvel::backend::win32::utf8;

HKEY ToKey(std::uintptr_t key) { return reinterpret_cast<HKEY>(key); }
std::uintptr_t FromKey(HKEY key) { return reinterpret_cast<std::uintptr_t>(key); }

// Null stays null: the key's default value, or no subkey.
struct Wide {
    explicit Wide(const char* text) : present(text != nullptr), value(text ? utf16(text) : std::wstring()) {}
    const wchar_t* get() const { return present ? value.c_str() : nullptr; }
    bool present;
    std::wstring value;
};

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// A text value whole, as the UTF-16 the registry holds (its NULs included).
LSTATUS ReadText(HKEY key, const wchar_t* name, DWORD size, DWORD& type, std::wstring& text) {
    // Never an empty buffer: a null one would be a question for the size alone.
    std::vector<BYTE> data(size + sizeof(wchar_t));
    for (int attempt = 0; attempt < 4; ++attempt) {
        size = static_cast<DWORD>(data.size());
        const LSTATUS status = ::RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
        if (status == ERROR_SUCCESS) {
            text.assign(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
            return status;
        }
        if (status != ERROR_MORE_DATA) return status;
        // The value may grow between two reads; a few tries, then it is too busy to read.
        data.resize(size + sizeof(wchar_t));
    }
    return ERROR_MORE_DATA;
}

}  // namespace

std::uintptr_t CurrentUserKey() { return FromKey(HKEY_CURRENT_USER); }

long CreateKey(std::uintptr_t key, const char* subKey, std::uint32_t options, std::uint32_t access,
               std::uintptr_t* result, std::uint32_t* disposition) {
    HKEY opened = nullptr;
    DWORD how = 0;
    const LSTATUS status = ::RegCreateKeyExW(ToKey(key), Wide(subKey).get(), 0, nullptr, options, access,
                                             nullptr, &opened, &how);
    if (result) *result = status == ERROR_SUCCESS ? FromKey(opened) : 0;
    if (disposition && status == ERROR_SUCCESS) *disposition = how;
    return status;
}

long OpenKey(std::uintptr_t key, const char* subKey, std::uint32_t options, std::uint32_t access,
             std::uintptr_t* result) {
    HKEY opened = nullptr;
    const LSTATUS status = ::RegOpenKeyExW(ToKey(key), Wide(subKey).get(), options, access, &opened);
    if (result) *result = status == ERROR_SUCCESS ? FromKey(opened) : 0;
    return status;
}

long CloseKey(std::uintptr_t key) { return ::RegCloseKey(ToKey(key)); }

long FlushKey(std::uintptr_t key) { return ::RegFlushKey(ToKey(key)); }

// Text values are answered in UTF-8, their size counted in its bytes, with the same rules as
// for any value: no buffer asks for the size, a short one gets ERROR_MORE_DATA and the size.
long QueryValue(std::uintptr_t key, const char* name, std::uint32_t* type, std::uint8_t* data,
                std::uint32_t* size) {
    const Wide wideName(name);
    // DWORD is unsigned long here, a different type from std::uint32_t of the same size.
    DWORD valueType = 0;
    DWORD valueSize = 0;
    LSTATUS status = ::RegQueryValueExW(ToKey(key), wideName.get(), nullptr, &valueType, nullptr, &valueSize);
    if (status != ERROR_SUCCESS) return status;
    if (!IsText(valueType)) {
        valueSize = size ? *size : 0;
        status = ::RegQueryValueExW(ToKey(key), wideName.get(), nullptr, &valueType, data,
                                    size ? &valueSize : nullptr);
        if (type && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA)) *type = valueType;
        if (size && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA)) *size = valueSize;
        return status;
    }
    std::wstring text;
    status = ReadText(ToKey(key), wideName.get(), valueSize, valueType, text);
    if (status != ERROR_SUCCESS) return status;
    const std::string bytes = utf8(text);
    if (type) *type = valueType;
    if (data == nullptr) {
        if (size) *size = static_cast<std::uint32_t>(bytes.size());
        return ERROR_SUCCESS;
    }
    if (size == nullptr) return ERROR_INVALID_PARAMETER;
    const bool fits = *size >= bytes.size();
    if (fits) std::copy(bytes.begin(), bytes.end(), data);
    *size = static_cast<std::uint32_t>(bytes.size());
    return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

long SetValue(std::uintptr_t key, const char* name, std::uint32_t type, const std::uint8_t* data,
              std::uint32_t size) {
    if (!IsText(type) || data == nullptr)
        return ::RegSetValueExW(ToKey(key), Wide(name).get(), 0, type, data, size);
    const std::wstring text = utf16(std::string_view(reinterpret_cast<const char*>(data), size));
    return ::RegSetValueExW(ToKey(key), Wide(name).get(), 0, type, reinterpret_cast<const BYTE*>(text.data()),
                            static_cast<DWORD>(text.size() * sizeof(wchar_t)));
}

long DeleteValue(std::uintptr_t key, const char* name) {
    return ::RegDeleteValueW(ToKey(key), Wide(name).get());
}

}  // namespace quorvel::native

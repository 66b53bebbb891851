#include "platform/vcl/Registry.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The value name is an argument of each message, never part of its format.
[[noreturn]] void RaiseGetDataFailed(const std::string& name) {
    throw ERegistryException(Format("Failed to get data for '%s'", name.c_str()));
}

[[noreturn]] void RaiseSetDataFailed(const std::string& name) {
    throw ERegistryException(Format("Failed to set data for '%s'", name.c_str()));
}

[[noreturn]] void RaiseInvalidDataType(const std::string& name) {
    throw ERegistryException(Format("Invalid data type for '%s'", name.c_str()));
}

}  // namespace

TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

TRegistry::TRegistry(REGSAM AAccess) : Access(AAccess) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY Value) {
    if (Value == rootKey_) return;
    CloseKey();
    rootKey_ = Value;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
    const bool relative = Key.empty() || Key.front() != '\\';
    const std::string subKey = relative ? Key : Key.substr(1);
    const HKEY base = relative && currentKey_ != 0 ? currentKey_ : rootKey_;
    HKEY opened = 0;
    LSTATUS status;
    if (!CanCreate || subKey.empty()) {
        status = RegOpenKeyExA(base, subKey.c_str(), 0, Access, &opened);
    } else {
        DWORD disposition = 0;
        status = RegCreateKeyExA(base, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, Access, nullptr, &opened,
                                 &disposition);
    }
    if (status != ERROR_SUCCESS) return false;
    const std::string path = relative && currentKey_ != 0 ? currentPath_ + "\\" + subKey : subKey;
    CloseKey();
    currentKey_ = opened;
    currentPath_ = path;
    return true;
}

void TRegistry::CloseKey() {
    if (currentKey_ == 0) return;
    if (!LazyWrite) RegFlushKey(currentKey_);
    RegCloseKey(currentKey_);
    currentKey_ = 0;
    currentPath_.clear();
}

bool TRegistry::ValueExists(const std::string& Name) const {
    DWORD size = 0;
    return RegQueryValueExA(currentKey_, Name.c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
}

DWORD TRegistry::GetData(const std::string& Name, void* Buffer, DWORD& BufSize) const {
    DWORD type = REG_NONE;
    if (RegQueryValueExA(currentKey_, Name.c_str(), nullptr, &type, static_cast<BYTE*>(Buffer), &BufSize) !=
        ERROR_SUCCESS) {
        RaiseGetDataFailed(Name);
    }
    return type;
}

void TRegistry::PutData(const std::string& Name, const void* Buffer, DWORD BufSize, DWORD DataType) {
    if (RegSetValueExA(currentKey_, Name.c_str(), 0, DataType, static_cast<const BYTE*>(Buffer), BufSize) !=
        ERROR_SUCCESS) {
        RaiseSetDataFailed(Name);
    }
}

int TRegistry::ReadInteger(const std::string& Name) const {
    // A shorter REG_DWORD fills the low bytes; a longer value does not fit and fails to read.
    std::uint8_t bytes[4] = {};
    DWORD size = sizeof bytes;
    if (GetData(Name, bytes, size) != REG_DWORD) RaiseInvalidDataType(Name);
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<int>(value);
}

bool TRegistry::ReadBool(const std::string& Name) const { return ReadInteger(Name) != 0; }

std::string TRegistry::ReadString(const std::string& Name) const {
    DWORD size = 0;
    if (RegQueryValueExA(currentKey_, Name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS || size == 0) {
        return {};
    }
    std::vector<char> buffer(size);
    const DWORD type = GetData(Name, buffer.data(), size);
    if (type != REG_SZ && type != REG_EXPAND_SZ) RaiseInvalidDataType(Name);
    return std::string(buffer.data(), strnlen(buffer.data(), size));
}

void TRegistry::WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

void TRegistry::WriteInteger(const std::string& Name, int Value) {
    const auto bits = static_cast<std::uint32_t>(Value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    PutData(Name, bytes, sizeof bytes, REG_DWORD);
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
    PutData(Name, Value.c_str(), static_cast<DWORD>(Value.size() + 1), REG_SZ);
}

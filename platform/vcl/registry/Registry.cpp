/*
 * Holds one registry key open at a time and reads and writes its values. While LazyWrite is on,
 * writes wait in pending_ and are stored together when the key is closed, so a read searches that
 * list before it asks the registry. Opening another key or changing the root closes the current
 * one, and that is where a failed delayed write surfaces as an exception. The typed reads and
 * writes are thin layers over Fetch and PutData.
 */
#include "platform/vcl/Registry.h"

#include <cstdint>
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

// Value names compare without regard to ASCII case, as the registry compares them.
bool SameValueName(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

TRegistry::TRegistry(REGSAM AAccess) : Access(AAccess) {}

TRegistry::~TRegistry() {
    try {
        // CloseKey throws when delayed writes fail, and an exception leaving a destructor would
        // end the program.
        CloseKey();
    } catch (const ERegistryException&) {
        // Nobody is left to tell; whoever needs to know closes the key before.
    }
}

void TRegistry::SetRootKey(HKEY Value) {
    // Setting the same root again keeps the current key and its waiting writes.
    if (Value == rootKey_) return;
    CloseKey();
    rootKey_ = Value;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
    // A leading backslash means a path from the root: "\A" opens A under rootKey_, while "A" opens
    // below the current key if there is one.
    const bool relative = Key.empty() || Key.front() != '\\';
    const std::string subKey = relative ? Key : Key.substr(1);
    const HKEY base = relative && currentKey_ != 0 ? currentKey_ : rootKey_;
    HKEY opened = 0;
    LSTATUS status;
    // An empty name opens the base key itself, so there is nothing to create even with CanCreate.
    if (!CanCreate || subKey.empty()) {
        status = RegOpenKeyExA(base, subKey.c_str(), 0, Access, &opened);
    } else {
        DWORD disposition = 0;
        status = RegCreateKeyExA(base, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, Access, nullptr,
                                 &opened, &disposition);
    }
    if (status != ERROR_SUCCESS) return false;
    // Worked out before CloseKey clears currentPath_. The new key is likewise opened before the
    // old one closes, because it may be relative to it and because a failed open must leave the
    // old key in use.
    const std::string path = relative && currentKey_ != 0 ? currentPath_ + "\\" + subKey : subKey;
    try {
        CloseKey();
    } catch (const ERegistryException&) {
        // No member holds the new handle yet, so it would leak if the old key's writes fail.
        RegCloseKey(opened);
        throw;
    }
    currentKey_ = opened;
    currentPath_ = path;
    return true;
}

LSTATUS TRegistry::StoreValues(const std::vector<StoredValue>& values) const {
    if (values.empty()) return ERROR_SUCCESS;
    // The entries point into the names and data of `values`, which must stay unchanged until the
    // call returns.
    std::vector<REG_VALUE_ENTRY> entries;
    entries.reserve(values.size());
    for (const StoredValue& value : values) {
        entries.push_back(REG_VALUE_ENTRY{value.name.c_str(), value.type,
                                          reinterpret_cast<const BYTE*>(value.data.data()),
                                          static_cast<DWORD>(value.data.size())});
    }
    return RegSetMultipleValuesA(currentKey_, entries.data(), static_cast<DWORD>(entries.size()));
}

void TRegistry::CloseKey() {
    if (currentKey_ == 0) return;
    std::vector<StoredValue> waiting;
    // Emptied before storing, so a failed batch is not written again into whatever key is opened
    // next.
    waiting.swap(pending_);
    const LSTATUS stored = StoreValues(waiting);
    if (!LazyWrite) RegFlushKey(currentKey_);
    RegCloseKey(currentKey_);
    currentKey_ = 0;
    currentPath_.clear();
    // Raised last, when the key is closed and the members are reset. The name is that of the first
    // waiting value, not necessarily the one refused; the list cannot be empty here, since storing
    // nothing succeeds.
    if (stored != ERROR_SUCCESS) RaiseSetDataFailed(waiting.front().name);
}

bool TRegistry::Fetch(const std::string& Name, StoredValue& value) const {
    // The last write of a name is the one that counts.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (SameValueName(it->name, Name)) {
            value = *it;
            return true;
        }
    }
    DWORD type = REG_NONE;
    DWORD size = 0;
    // Asks for the size alone; the second call fetches the data. If the value grows in between,
    // that call fails and the value counts as not found.
    if (RegQueryValueExA(currentKey_, Name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    std::string data(size, '\0');
    if (RegQueryValueExA(currentKey_, Name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS) {
        return false;
    }
    data.resize(size);
    value = StoredValue{Name, type, std::move(data)};
    return true;
}

bool TRegistry::ValueExists(const std::string& Name) const {
    StoredValue value;
    return Fetch(Name, value);
}

void TRegistry::PutData(const std::string& Name, const void* Buffer, DWORD BufSize, DWORD DataType) {
    // Without an open key nothing is held back: the direct call below fails and the caller hears
    // of it at once.
    if (currentKey_ != 0 && LazyWrite) {
        pending_.push_back(
            StoredValue{Name, DataType, std::string(static_cast<const char*>(Buffer), BufSize)});
        return;
    }
    if (RegSetValueExA(currentKey_, Name.c_str(), 0, DataType, static_cast<const BYTE*>(Buffer), BufSize) !=
        ERROR_SUCCESS) {
        RaiseSetDataFailed(Name);
    }
}

int TRegistry::ReadInteger(const std::string& Name) const {
    // A shorter REG_DWORD fills the low bytes; a longer value does not fit and fails to read.
    StoredValue value;
    if (!Fetch(Name, value) || value.data.size() > 4) RaiseGetDataFailed(Name);
    if (value.type != REG_DWORD) RaiseInvalidDataType(Name);
    // Built from the highest byte down, as the low byte is stored first: 2C 01 00 00 becomes 1,
    // then 1 * 256 + 44 = 300. A value with no bytes reads as 0.
    std::uint32_t bits = 0;
    for (std::size_t i = value.data.size(); i-- > 0;)
        bits = bits << 8 | static_cast<std::uint8_t>(value.data[i]);
    return static_cast<int>(bits);
}

bool TRegistry::ReadBool(const std::string& Name) const { return ReadInteger(Name) != 0; }

std::string TRegistry::ReadString(const std::string& Name) const {
    StoredValue value;
    // A missing value and an empty one both read as an empty string, whatever the type.
    if (!Fetch(Name, value) || value.data.empty()) return {};
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) RaiseInvalidDataType(Name);
    // Cuts at the first null; data stored without one is returned whole.
    return value.data.substr(0, value.data.find('\0'));
}

void TRegistry::WriteBool(const std::string& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

void TRegistry::WriteInteger(const std::string& Name, int Value) {
    const auto bits = static_cast<std::uint32_t>(Value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits >> 16),
                                   static_cast<std::uint8_t>(bits >> 24)};
    PutData(Name, bytes, sizeof bytes, REG_DWORD);
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
    // The terminating null is stored too, so "abc" takes 4 bytes.
    PutData(Name, Value.c_str(), static_cast<DWORD>(Value.size() + 1), REG_SZ);
}

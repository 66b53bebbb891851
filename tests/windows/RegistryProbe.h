// The registry as Windows itself answers, for the tests of our registry functions: written and
// read with <windows.h> directly (see platform/win/native/NativeRegistry.h for why that stays in
// a file of its own), so a fault of ours cannot hide behind itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel::testing {

struct RawValue {
    std::uint32_t type = 0;
    std::string data;  // the bytes as stored, a string's terminating NUL included
    bool operator==(const RawValue&) const = default;
};

// Removes HKEY_CURRENT_USER\`key` with everything below it; true also when it was not there.
bool DeleteUserKey(const std::string& key);
bool UserKeyExists(const std::string& key);
// The value under HKEY_CURRENT_USER\`key`; none when the key or the value is missing.
std::optional<RawValue> ReadUserValue(const std::string& key, const std::string& name);
// Creates the key when needed.
bool WriteUserValue(const std::string& key, const std::string& name, const RawValue& value);
bool DeleteUserValue(const std::string& key, const std::string& name);
// A text value as other programs read it, through the UTF-16 call; none when it is missing.
std::optional<std::wstring> ReadUserTextW(const std::wstring& key, const std::wstring& name);
// The full path of the running test program.
std::string ProgramPath();

}  // namespace quorvel::testing

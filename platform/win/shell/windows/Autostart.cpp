// Starting the program at login on Windows: a value named after the program under the current
// user's Run key, holding the quoted path of the running .exe, which Explorer starts at logon.
#include "platform/win/Autostart.h"

#include <string_view>

#include "platform/win/RegistryApi.h"
#include "platform/win/native/NativeKernel.h"
#include "platform/win/native/NativeRegistry.h"

namespace {

// Relative to HKEY_CURRENT_USER. Enabling and disabling must use the same key and value name, or
// disabling would leave the entry behind.
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kValueName = "Quorvel";

// The registry calls return their error code, so it is passed in here rather than read from errno.
std::string Reason(const char* what, LSTATUS status) {
    return std::string(what) + " (error " + std::to_string(status) + ")";
}

}  // namespace

std::string AutostartEntryPath() { return std::string("HKEY_CURRENT_USER\\") + kRunKey + "\\" + kValueName; }

std::string AutostartRefusal(const std::string& program) {
    // A quote cannot be written inside a quoted command-line argument, and Windows paths hold none.
    for (const char c : program) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative, and every
        // path with non-ASCII letters would be refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '"')
            return "its path holds a character a command line cannot carry";
    }
    return {};
}

// An accepted path gives at least the two quotes, so an empty result can only mean a refusal. The
// quotes keep a path such as C:\My Apps\q.exe one argument despite its space.
std::string AutostartEntryText(const std::string& program) {
    if (!AutostartRefusal(program).empty()) return {};
    return '"' + program + '"';
}

// `refused` becomes true only when the path itself cannot be written in an entry; an unknown path
// or a registry error leaves it false.
bool EnableAutostart(std::string& error, bool* refused) {
    if (refused) *refused = false;
    const std::string program = quorvel::native::ProgramPath();
    if (program.empty()) {
        error = "cannot name the program file in a login entry";
        return false;
    }
    const std::string text = AutostartEntryText(program);
    if (text.empty()) {
        error = "cannot name the program file in a login entry: " + AutostartRefusal(program);
        if (refused) *refused = true;
        return false;
    }
    HKEY key = 0;
    // Opens the key, or creates it when the user has none yet.
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        error = Reason("cannot open the Run key of the registry", status);
        return false;
    }
    // REG_SZ data carry their terminating NUL.
    status = RegSetValueExA(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>(text.size() + 1));
    // Closed before the status is tested, so that a failed write does not leak the handle.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        error = Reason("cannot write the login entry", status);
        return false;
    }
    return true;
}

bool DisableAutostart(std::string& error) {
    HKEY key = 0;
    LSTATUS status = RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
    // Without the key there is no entry, which is the state asked for.
    if (status == ERROR_FILE_NOT_FOUND) return true;
    if (status != ERROR_SUCCESS) {
        error = Reason("cannot open the Run key of the registry", status);
        return false;
    }
    status = quorvel::native::DeleteValue(key, kValueName);
    RegCloseKey(key);
    // A value that is already gone counts as removed, so disabling twice succeeds.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        error = Reason("cannot remove the login entry", status);
        return false;
    }
    return true;
}

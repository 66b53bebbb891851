/*
 * Starts the running test executable a second time with one extra environment variable and returns
 * its exit status, and reads the current process's priority class.
 */
#include "tests/windows/ProcessProbe.h"

#include <windows.h>

#include <vector>

#include "tests/windows/RegistryProbe.h"

namespace quorvel::testing {

int RunThisProgram(const std::string& arguments, const std::string& name, const std::string& value) {
    // The child inherits this process's environment, with the one variable added for its time.
    if (!::SetEnvironmentVariableA(name.c_str(), value.c_str())) return -1;
    std::string commandLine = '"' + ProgramPath() + "\" " + arguments;
    // CreateProcessA takes a non-const command line, so it gets a writable copy with its own NUL.
    std::vector<char> writable(commandLine.begin(), commandLine.end());
    writable.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                          nullptr, &startup, &process);
    ::SetEnvironmentVariableA(name.c_str(), nullptr);
    // The variable is removed before this check, so a failed start does not leave it behind for
    // later children.
    if (!started) return -1;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

unsigned long PriorityClassOfThisProcess() { return ::GetPriorityClass(::GetCurrentProcess()); }

}  // namespace quorvel::testing

// Starting this test program again as another process, with <windows.h> kept to its own file as
// in RegistryProbe.h.
#pragma once

#include <string>

namespace quorvel::testing {

// Runs this program with `arguments` and the environment variable `name`=`value` added, waits
// for it and returns its exit status; -1 when it cannot be started.
int RunThisProgram(const std::string& arguments, const std::string& name, const std::string& value);
// The priority class Windows gives this process now.
unsigned long PriorityClassOfThisProcess();

}  // namespace quorvel::testing

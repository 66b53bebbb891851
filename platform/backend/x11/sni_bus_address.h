// Where the session bus would be found, judged without sd-bus, so that a start with no bus to
// talk to need not load the library only to hear that.
#pragma once

#include <string>

namespace quorvel::backend::x11 {

// Whether a session bus may answer at `address` (the bus address from the environment; null or
// empty for none) or else at the socket "bus" in `runtimeDir`. False only when every place named
// is a socket path with nothing there; an address of any other kind may lead to a bus.
bool sessionBusMayRun(const char* address, const std::string& runtimeDir);

// The same for this process's environment.
bool sessionBusMayRun();

}  // namespace quorvel::backend::x11

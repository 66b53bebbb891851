// The desktop session the process belongs to, which scopes named objects as a Windows session
// does: the X display of $DISPLAY.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::kernel {

// The display's name as every client of the same display sees it: ":0", ":0.0", "unix:0" and
// "unix:0.1" are all ":0"; "host:10.0" is "host:10". Any other text stands as it is.
std::string NormalizedDisplayName(std::string_view display);

// The normalized name of $DISPLAY, read at each call; "" without a display.
std::string SessionName();

}  // namespace quorvel::kernel

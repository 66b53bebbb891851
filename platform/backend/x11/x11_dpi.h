// The text density the desktop asks for: the Xft.dpi resource that desktops load with xrdb, or
// the settings daemon's Xft/DPI.
#pragma once

#include <optional>
#include <string_view>

namespace quorvel::backend::x11 {

// Xft.dpi from the text of the resource database (the RESOURCE_MANAGER property); a fraction is
// dropped. 0 when it is absent, not a number or not positive.
int resourceDpi(std::string_view resources);

// The settings daemon's Xft/DPI (1024ths of a dot per inch) in whole dots per inch; 0 when
// absent or not positive.
int xsettingsDpi(std::optional<int> value);

}  // namespace quorvel::backend::x11

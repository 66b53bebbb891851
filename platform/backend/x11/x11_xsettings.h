// Reading the settings the X settings daemon publishes (_XSETTINGS_SETTINGS).
#pragma once

#include <optional>
#include <string_view>

namespace quorvel::backend::x11 {

// The integer setting `name` from the raw property bytes; nullopt when it is absent, is not an
// integer, or the data is malformed.
std::optional<int> xsettingsInteger(std::string_view data, std::string_view name);

}  // namespace quorvel::backend::x11

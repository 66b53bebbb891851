// One line of --list-drives, the same on every system: letter, type, mount point, file system and
// [label], then where the system names one the device the mount comes from; tab-separated, with
// control characters and backslashes written as \ooo. Columns are only ever added at the end, so
// that scripts reading the first five keep working.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

#include "platform/win/WinTypes.h"

namespace quorvel::kernel {

void WriteDriveLine(std::ostream& out, char letter, UINT type, std::string_view mountPoint,
                    std::string_view fsType, std::string_view label,
                    std::optional<std::string_view> device = std::nullopt);

}  // namespace quorvel::kernel

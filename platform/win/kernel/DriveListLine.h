// One line of --list-drives, the same on every system: letter, type, mount point, file system and
// [label], tab-separated, with control characters and backslashes written as \ooo.
#pragma once

#include <ostream>
#include <string_view>

#include "platform/win/WinTypes.h"

namespace quorvel::kernel {

void WriteDriveLine(std::ostream& out, char letter, UINT type, std::string_view mountPoint,
                    std::string_view fsType, std::string_view label);

}  // namespace quorvel::kernel

// Where a letter's mount comes from, as the user would name it.
#pragma once

#include <string>

#include "platform/win/kernel/DriveLetters.h"

namespace quorvel::kernel {

// The mount's source as the mount table gives it ("/dev/sda2", "/dev/mapper/vg-home",
// "server:/share"), else the block device's node; "" when neither is known.
std::string DriveDevice(const DriveEntry& drive);

}  // namespace quorvel::kernel

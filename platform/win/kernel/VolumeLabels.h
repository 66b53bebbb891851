// Volume labels from the /dev/disk/by-label links under the system root.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::kernel {

// The label whose link points at the device with this kernel name ("sda1"); "" when none.
// The label comes back as raw bytes: it may hold any byte a file system allows.
std::string VolumeLabelOfDevice(const std::string& deviceName);

// Decodes the \xNN escapes that link names use for blanks, slashes and unsafe bytes.
std::string DecodeLabelEscapes(std::string_view name);

}  // namespace quorvel::kernel

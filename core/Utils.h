// Unit Utils: the size texts of the gauges.
#pragma once

#include <cstdint>
#include <string>

// "117.7 Mb", "512 Mb", "1.0 Kb": Value in Kb (below 1 MiB, when KbAllowed) or else in Mb, with
// Precision digits after the user's decimal separator, halves rounded up on the exact quotient.
std::string FormatSize(std::uint64_t Value, std::uint8_t Precision, bool KbAllowed);

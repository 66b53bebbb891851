// The block functions behind Sha256: a portable one, and one on the SHA instructions of x86
// processors that have them (about eight times faster, which matters for a self-check that runs
// at every start).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace selfcheck {

using Sha256State = std::array<std::uint32_t, 8>;
using Sha256BlockFunction = void (*)(Sha256State& state, const std::uint8_t* blocks, std::size_t count);

void Sha256BlocksPortable(Sha256State& state, const std::uint8_t* blocks, std::size_t count);
// Null where the processor lacks the instructions.
Sha256BlockFunction Sha256BlocksHardware();

}  // namespace selfcheck

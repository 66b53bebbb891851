// SHA-256 (FIPS 180-4), incremental: the program's self-check and the build's digest tool both
// use it, so the two always agree on every byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/win/selfcheck/Sha256Blocks.h"

namespace quorvel::selfcheck {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
public:
    // With the processor's SHA instructions where it has them.
    Sha256();
    // With the given block function (tests hold the two against each other).
    explicit Sha256(Sha256BlockFunction blocks);
    void Update(const std::uint8_t* data, std::size_t size);
    // Feeds `size` zero bytes, as if they stood in the input.
    void UpdateZeros(std::size_t size);
    // Pads, finishes and returns the digest; the object must not be updated afterwards.
    Sha256Digest Finish();

private:
    Sha256BlockFunction blocks_;
    Sha256State state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
};

// One-shot digest of a byte string.
Sha256Digest Sha256Of(std::string_view bytes);

}  // namespace quorvel::selfcheck

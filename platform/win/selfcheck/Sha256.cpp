/*
 * Cuts the input into 64-byte blocks for the chosen block function and keeps the unfinished tail
 * in buffer_ between calls, so the digest does not depend on how the input was split. Finish sends
 * its padding through the same Update and so alters the object's state.
 */
#include "platform/win/selfcheck/Sha256.h"

#include <algorithm>
#include <cstring>

namespace quorvel::selfcheck {

Sha256::Sha256() : Sha256(Sha256BlocksHardware() ? Sha256BlocksHardware() : &Sha256BlocksPortable) {}

Sha256::Sha256(Sha256BlockFunction blocks)
    : blocks_(blocks), state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::Update(const std::uint8_t* data, std::size_t size) {
    length_ += size;
    if (buffered_ > 0) {
        const std::size_t take = std::min(size, buffer_.size() - buffered_);
        std::memcpy(buffer_.data() + buffered_, data, take);
        buffered_ += take;
        data += take;
        size -= take;
        if (buffered_ < buffer_.size()) return;
        blocks_(state_, buffer_.data(), 1);
        buffered_ = 0;
    }
    // The buffer is empty here, so whole blocks are hashed straight from the caller's memory and
    // just the tail, at most 63 bytes, is copied.
    const std::size_t whole = size / buffer_.size();
    if (whole > 0) blocks_(state_, data, whole);
    data += whole * buffer_.size();
    size -= whole * buffer_.size();
    std::memcpy(buffer_.data(), data, size);
    buffered_ = size;
}

void Sha256::UpdateZeros(std::size_t size) {
    static constexpr std::array<std::uint8_t, 64> kZeros{};
    for (; size > 0;) {
        const std::size_t take = std::min(size, kZeros.size());
        Update(kZeros.data(), take);
        size -= take;
    }
}

Sha256Digest Sha256::Finish() {
    // Taken before the padding, because Update adds the padding bytes to length_ as well.
    const std::uint64_t bits = length_ * 8;
    static constexpr std::uint8_t kPadStart = 0x80;
    Update(&kPadStart, 1);
    // The zeros leave 8 bytes of a block for the length. A 3-byte message has 4 bytes buffered
    // after the 0x80 and gets 52 zeros; a 60-byte one has 61 and gets 59, running into a second
    // block.
    const std::size_t zeros = (buffered_ <= 56 ? 56 : 120) - buffered_;
    UpdateZeros(zeros);
    std::array<std::uint8_t, 8> lengthBytes;
    for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    Update(lengthBytes.data(), lengthBytes.size());
    Sha256Digest digest;
    for (int i = 0; i < 8; ++i) {
        digest[4 * i] = static_cast<std::uint8_t>(state_[i] >> 24);
        digest[4 * i + 1] = static_cast<std::uint8_t>(state_[i] >> 16);
        digest[4 * i + 2] = static_cast<std::uint8_t>(state_[i] >> 8);
        digest[4 * i + 3] = static_cast<std::uint8_t>(state_[i]);
    }
    return digest;
}

Sha256Digest Sha256Of(std::string_view bytes) {
    Sha256 sha;
    sha.Update(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return sha.Finish();
}

}  // namespace quorvel::selfcheck

// 32-bit integer arithmetic that wraps around (two's complement) instead of overflowing, so that
// extreme property values give defined, if meaningless, coordinates rather than undefined
// behaviour.
#pragma once

#include <cstdint>

inline std::int32_t WrapAdd(std::int32_t A, std::int32_t B) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(A) + static_cast<std::uint32_t>(B));
}

inline std::int32_t WrapSub(std::int32_t A, std::int32_t B) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(A) - static_cast<std::uint32_t>(B));
}

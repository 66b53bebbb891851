// What the fuzzers share: a check that stops the run, and short inputs grown into texts of a format.
#pragma once

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quorvel::fuzzing {

// A broken guarantee: libFuzzer keeps the input that led here.
inline void Require(bool condition) {
    if (!condition) std::abort();
}

// The 16 highest byte values stand for pieces of the format, so that short inputs reach deep
// into a reader; every other byte stands for itself.
inline std::string ExpandTokens(std::string_view input, const std::array<std::string_view, 16>& tokens) {
    std::string text;
    for (char c : input) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xF0) {
            text += tokens[byte - 0xF0];
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace quorvel::fuzzing

// The parts of a Windows program file (PE) the image digest covers, read from the file's bytes
// alone, so that the build's tool on Linux and the program on Windows find the same ones.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/win/selfcheck/ImageDigest.h"

namespace quorvel::selfcheck {

// Whether the bytes start like a PE file ("MZ", and "PE\0\0" where the DOS header points).
bool IsPeImage(std::span<const std::uint8_t> file);

// A section of the program as the loader places it.
struct PeSection {
    std::uint32_t virtualAddress = 0;  // relative to the image base
    std::uint32_t virtualSize = 0;
    std::uint32_t rawOffset = 0;  // in the file
    std::uint32_t rawSize = 0;
    std::uint32_t characteristics = 0;
};

// The section table; none, with the reason in `error`, when the file is cut off or no PE file.
std::optional<std::vector<PeSection>> PeSections(std::span<const std::uint8_t> file, std::string& error);

// The sections the digest covers, neither writable nor discardable, as segments of the file.
std::vector<SegmentImage> PeReadOnlySegments(std::span<const std::uint8_t> file,
                                             const std::vector<PeSection>& sections);

// The file offset of an address relative to the image base, when the file holds its bytes.
std::optional<std::uint64_t> PeFileOffsetOf(const std::vector<PeSection>& sections,
                                            std::uint64_t relativeAddress, std::uint64_t size);

// The ranges counted as zero in a PE file: the digest only.
std::vector<FileRange> PeZeroedRanges(std::uint64_t digestOffset);

}  // namespace quorvel::selfcheck

/*
 * Walks a PE file by offsets, from the DOS header to the signature, the COFF header and the
 * section table, and turns the sections into the segments and ranges that ImageDigest hashes.
 * PeSections has to run first: it checks that the raw bytes of each section lie inside the file,
 * and PeReadOnlySegments forms its pointers relying on that. The segments point into the caller's
 * bytes, so those must outlive them.
 */
#include "platform/win/selfcheck/PeImage.h"

namespace quorvel::selfcheck {
namespace {

constexpr std::uint32_t kSectionWritable = 0x80000000;     // IMAGE_SCN_MEM_WRITE
constexpr std::uint32_t kSectionDiscardable = 0x02000000;  // IMAGE_SCN_MEM_DISCARDABLE
constexpr std::size_t kCoffHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;

// Little-endian fields; false when they lie beyond the end of the file.
bool ReadU16(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint32_t& value) {
    // The offset is compared first, so the subtraction cannot wrap, and no sum is formed that a
    // huge offset could overflow.
    if (offset > file.size() || file.size() - offset < 2) return false;
    value = std::uint32_t{file[offset]} | std::uint32_t{file[offset + 1]} << 8;
    return true;
}

bool ReadU32(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint32_t& value) {
    std::uint32_t low = 0, high = 0;
    if (!ReadU16(file, offset, low) || !ReadU16(file, offset + 2, high)) return false;
    value = low | high << 16;
    return true;
}

// Where "PE\0\0" starts, when the file has it where the DOS header points.
std::optional<std::uint64_t> SignatureOffset(std::span<const std::uint8_t> file) {
    std::uint32_t newHeader = 0;
    if (file.size() < 2 || file[0] != 'M' || file[1] != 'Z' || !ReadU32(file, 0x3C, newHeader))
        return std::nullopt;
    if (newHeader > file.size() || file.size() - newHeader < 4) return std::nullopt;
    if (file[newHeader] != 'P' || file[newHeader + 1] != 'E' || file[newHeader + 2] != 0 ||
        file[newHeader + 3] != 0)
        return std::nullopt;
    return newHeader;
}

}  // namespace

bool IsPeImage(std::span<const std::uint8_t> file) { return SignatureOffset(file).has_value(); }

std::optional<std::vector<PeSection>> PeSections(std::span<const std::uint8_t> file, std::string& error) {
    const std::optional<std::uint64_t> signature = SignatureOffset(file);
    if (!signature) {
        error = "not a PE file";
        return std::nullopt;
    }
    const std::uint64_t coff = *signature + 4;
    std::uint32_t count = 0, optionalSize = 0;
    if (!ReadU16(file, coff + 2, count) || !ReadU16(file, coff + 16, optionalSize)) {
        error = "truncated PE header";
        return std::nullopt;
    }
    // The optional header varies in size, so the table is found from the size the COFF header
    // states. With the signature at 0x80, coff is 0x84 (132), and an optional header of 240 bytes
    // puts the table at 132 + 20 + 240 = 392.
    const std::uint64_t table = coff + kCoffHeaderSize + optionalSize;
    std::vector<PeSection> sections;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t at = table + std::uint64_t{i} * kSectionHeaderSize;
        PeSection section;
        if (!ReadU32(file, at + 8, section.virtualSize) || !ReadU32(file, at + 12, section.virtualAddress) ||
            !ReadU32(file, at + 16, section.rawSize) || !ReadU32(file, at + 20, section.rawOffset) ||
            !ReadU32(file, at + 36, section.characteristics)) {
            error = "truncated section table";
            return std::nullopt;
        }
        if (section.rawOffset > file.size() || file.size() - section.rawOffset < section.rawSize) {
            error = "section beyond the end of the file";
            return std::nullopt;
        }
        sections.push_back(section);
    }
    return sections;
}

std::vector<SegmentImage> PeReadOnlySegments(std::span<const std::uint8_t> file,
                                             const std::vector<PeSection>& sections) {
    std::vector<SegmentImage> segments;
    for (const PeSection& section : sections) {
        // A section without raw bytes would add nothing to the hash, so it is left out with the
        // writable and discardable ones.
        if (section.characteristics & (kSectionWritable | kSectionDiscardable) || section.rawSize == 0)
            continue;
        segments.push_back(SegmentImage{file.data() + section.rawOffset, section.rawOffset, section.rawSize});
    }
    return segments;
}

std::optional<std::uint64_t> PeFileOffsetOf(const std::vector<PeSection>& sections,
                                            std::uint64_t relativeAddress, std::uint64_t size) {
    for (const PeSection& section : sections) {
        if (relativeAddress < section.virtualAddress) continue;
        const std::uint64_t within = relativeAddress - section.virtualAddress;
        // The whole span must lie within the section's raw bytes, as memory beyond them has no
        // place in the file. For a section at address 0x3000 with raw offset 0x1E00 and raw size
        // 0x600, 32 bytes at 0x3010 give within = 0x10 and the file offset 0x1E10.
        if (within + size <= section.rawSize) return section.rawOffset + within;
    }
    return std::nullopt;
}

std::vector<FileRange> PeZeroedRanges(std::uint64_t digestOffset) {
    return {FileRange{digestOffset, kDigestSize}};
}

}  // namespace quorvel::selfcheck

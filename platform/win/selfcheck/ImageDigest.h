// The digest of the program image: what the build records into the program after linking
// (tools/embed_digest) and what the program recomputes from its own file at start.
// Both hash the same bytes: every loadable segment without write permission, in program-header
// order, as its file bytes, with two ranges counted as zero: the digest's own 32 bytes, and the
// ELF header's section-table fields, which `strip` rewrites. A Windows program (PE) is hashed the
// same way over its sections that are neither writable nor discardable, in section-table order,
// with only the digest counted as zero: its headers lie outside every section (PeImage.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/win/selfcheck/Sha256.h"

namespace quorvel::selfcheck {

inline constexpr std::size_t kMarkerSize = 16;
inline constexpr std::size_t kDigestSize = 32;

// The slot in read-only data: a marker the build tool looks for, then the digest it writes.
struct DigestSlot {
    std::uint8_t marker[kMarkerSize];
    std::uint8_t digest[kDigestSize];
};

// The marker's bytes, for the tool's search. They exist once in the program: in the slot.
std::array<std::uint8_t, kMarkerSize> SlotMarker();
// Whether `digest` is the one the build recorded in this program's slot.
bool IsRecordedDigest(const Sha256Digest& digest);

// A byte range of the program file (offsets in the file).
struct FileRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// A read-only segment: its bytes (in the file or in memory) and where they lie in the file.
struct SegmentImage {
    const std::uint8_t* bytes = nullptr;
    std::uint64_t fileOffset = 0;
    std::uint64_t size = 0;
};

// The ranges counted as zero in this program's own format: the digest at `digestOffset` and, in
// an ELF program, the section-table fields of the ELF header.
std::vector<FileRange> ZeroedRanges(std::uint64_t digestOffset);

Sha256Digest ImageDigest(std::span<const SegmentImage> segments, std::span<const FileRange> zeroed);

}  // namespace quorvel::selfcheck

// The one slot of the program, in its own read-only variable. Volatile: the build changes its
// bytes after compiling, so the compiler must read them rather than assume the initial zeros.
extern "C" const volatile quorvel::selfcheck::DigestSlot quorvel_image_digest_slot;

/*
 * Runs the bytes of a list of segments through one SHA-256, feeding zeros for chosen file ranges,
 * and compares a digest with the one held in the program's slot. The digest lies among the bytes
 * it covers, so it has to count as zero: otherwise recording it would change the hash.
 */
#include "platform/win/selfcheck/ImageDigest.h"

#include <algorithm>

namespace quorvel::selfcheck {

std::array<std::uint8_t, kMarkerSize> SlotMarker() {
    std::array<std::uint8_t, kMarkerSize> marker;
    for (std::size_t i = 0; i < kMarkerSize; ++i) marker[i] = quorvel_image_digest_slot.marker[i];
    return marker;
}

bool IsRecordedDigest(const Sha256Digest& digest) {
    bool equal = true;
    for (std::size_t i = 0; i < digest.size(); ++i)
        equal = equal && digest[i] == quorvel_image_digest_slot.digest[i];
    return equal;
}

Sha256Digest ImageDigest(std::span<const SegmentImage> segments, std::span<const FileRange> zeroed) {
    Sha256 sha;
    constexpr std::uint64_t kStretch = 4096;
    for (const SegmentImage& segment : segments) {
        const std::uint64_t end = segment.fileOffset + segment.size;
        std::uint64_t at = segment.fileOffset;
        while (at < end) {
            // The next stretch is either wholly inside a zeroed range or wholly outside all of them.
            std::uint64_t stretchEnd = std::min<std::uint64_t>(end, at + kStretch);
            bool zero = false;
            // A range holding `at` makes the stretch zero up to its end, and one starting further
            // on cuts it short. For a segment from 1000 to 9000 and 32 zeroed bytes at 1040, the
            // stretches end at 1040, 1072 (zeros), 5168 and 9000.
            for (const FileRange& range : zeroed) {
                const std::uint64_t rangeEnd = range.offset + range.length;
                if (at >= range.offset && at < rangeEnd) {
                    zero = true;
                    stretchEnd = std::min(stretchEnd, rangeEnd);
                } else if (range.offset > at) {
                    stretchEnd = std::min(stretchEnd, range.offset);
                }
            }
            const auto length = static_cast<std::size_t>(stretchEnd - at);
            const std::uint8_t* bytes = segment.bytes + (at - segment.fileOffset);
            if (zero) {
                sha.UpdateZeros(length);
            } else {
                sha.Update(bytes, length);
            }
            at = stretchEnd;
        }
    }
    return sha.Finish();
}

}  // namespace quorvel::selfcheck

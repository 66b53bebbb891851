// The digest slot of a Windows program, in a read-only data section of its own (COFF's "dr"),
// and the ranges hashed as zero there.
#include <cstddef>

#include "platform/win/selfcheck/ImageDigest.h"
#include "platform/win/selfcheck/PeImage.h"

// As on Linux the slot is laid out in assembly, so that no compiler moves the volatile object
// into writable data, outside the bytes the digest covers. COFF has no section stack: the
// directive after the slot returns to the code section the compiler expects at file scope.
asm(R"(
    .section .rdata$quorvel_image_digest_slot, "dr"
    .balign 16
    .globl quorvel_image_digest_slot
quorvel_image_digest_slot:
    .byte 0x7f, 0x51, 0x55, 0x4f, 0x52, 0x56, 0x45, 0x4c, 0x2d, 0x44, 0x49, 0x47, 0x45, 0x53, 0x54, 0x7f
    .zero 32
    .text
)");
static_assert(sizeof(quorvel::selfcheck::DigestSlot) == 48, "the assembly above lays out 48 bytes");

namespace quorvel::selfcheck {

std::vector<FileRange> ZeroedRanges(std::uint64_t digestOffset) { return PeZeroedRanges(digestOffset); }

}  // namespace quorvel::selfcheck

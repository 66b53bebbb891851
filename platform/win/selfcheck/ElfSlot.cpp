// The digest slot and the ranges hashed as zero of an ELF program (Linux).
#include <link.h>

#include <cstddef>

#include "platform/win/selfcheck/ImageDigest.h"

// The digest stays zero until the build's tool fills it in; a program that never went through
// the tool fails its check. The slot is laid out in assembly: a volatile object defined in C++
// lands in writable data with some compilers, outside the bytes the digest covers, and the
// section named here is read-only whichever compiler builds the rest.
asm(R"(
    .pushsection .rodata.quorvel_image_digest_slot, "a", %progbits
    .balign 16
    .globl quorvel_image_digest_slot
    .type quorvel_image_digest_slot, %object
    .size quorvel_image_digest_slot, 48
quorvel_image_digest_slot:
    .byte 0x7f, 0x51, 0x55, 0x4f, 0x52, 0x56, 0x45, 0x4c, 0x2d, 0x44, 0x49, 0x47, 0x45, 0x53, 0x54, 0x7f
    .zero 32
    .popsection
)");
static_assert(sizeof(quorvel::selfcheck::DigestSlot) == 48, "the assembly above lays out 48 bytes");

namespace quorvel::selfcheck {

std::vector<FileRange> ZeroedRanges(std::uint64_t digestOffset) {
    using Header = ElfW(Ehdr);
    // e_shentsize, e_shnum and e_shstrndx close the header, one after the other.
    return {
        FileRange{digestOffset, kDigestSize},
        FileRange{offsetof(Header, e_shoff), sizeof(Header::e_shoff)},
        FileRange{offsetof(Header, e_shentsize), sizeof(Header) - offsetof(Header, e_shentsize)},
    };
}

}  // namespace quorvel::selfcheck

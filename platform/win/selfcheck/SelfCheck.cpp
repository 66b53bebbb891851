#include "platform/win/SelfCheck.h"

#include <link.h>

#include <cstdint>
#include <vector>

#include "platform/win/selfcheck/ImageDigest.h"

namespace {

using selfcheck::SegmentImage;

struct LoadedImage {
    bool seen = false;
    std::vector<SegmentImage> segments;
    bool slotFound = false;
    std::uint64_t digestOffset = 0;
};

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef QUORVEL_ADDRESS_SANITIZER
// Reads the program's own segments outside the address sanitizer's view: it poisons the gaps it
// puts between read-only globals, which a hash of the whole segment must read. Volatile reads
// keep the compiler from turning the loop into a (watched) memcpy call.
__attribute__((no_sanitize("address"))) void UnwatchedCopy(std::uint8_t* to, const std::uint8_t* from,
                                                             std::size_t size) {
    const volatile std::uint8_t* source = from;
    for (std::size_t i = 0; i < size; ++i) to[i] = source[i];
}
constexpr selfcheck::ByteCopier kCopier = &UnwatchedCopy;
#else
constexpr selfcheck::ByteCopier kCopier = nullptr;
#endif

int CollectMainProgram(dl_phdr_info* info, std::size_t, void* data) {
    auto* image = static_cast<LoadedImage*>(data);
    // The first object reported is the program itself.
    image->seen = true;
    const auto slot = reinterpret_cast<std::uintptr_t>(&quorvel_image_digest_slot.digest[0]);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W)) continue;
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        image->segments.push_back(
            SegmentImage{reinterpret_cast<const std::uint8_t*>(start), header.p_offset, header.p_filesz});
        if (slot >= start && slot + selfcheck::kDigestSize <= start + header.p_filesz) {
            image->slotFound = true;
            image->digestOffset = header.p_offset + (slot - start);
        }
    }
    return 1;
}

}  // namespace

bool ProgramImageIntact() {
    LoadedImage image;
    dl_iterate_phdr(&CollectMainProgram, &image);
    // A slot outside the read-only segments would not be covered by the digest: refuse.
    if (!image.seen || !image.slotFound) return false;
    const selfcheck::Sha256Digest digest =
        selfcheck::ImageDigest(image.segments, selfcheck::ZeroedRanges(image.digestOffset), kCopier);
    bool equal = true;
    for (std::size_t i = 0; i < digest.size(); ++i) equal = equal && digest[i] == quorvel_image_digest_slot.digest[i];
    return equal;
}

#include "platform/win/SelfCheck.h"

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "platform/os/File.h"
#include "platform/win/selfcheck/ImageDigest.h"

namespace {

using quorvel::selfcheck::SegmentImage;

// Where the read-only segments and the digest slot lie in the program file, as the loader saw it.
struct ImageLayout {
    bool seen = false;
    std::vector<SegmentImage> segments;  // bytes still unset: they are read from the file
    bool slotFound = false;
    std::uint64_t digestOffset = 0;
};

int CollectMainProgram(dl_phdr_info* info, std::size_t, void* data) {
    auto* image = static_cast<ImageLayout*>(data);
    // The first object reported is the program itself.
    image->seen = true;
    const auto slot = reinterpret_cast<std::uintptr_t>(&quorvel_image_digest_slot.digest[0]);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W)) continue;
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        image->segments.push_back(SegmentImage{nullptr, header.p_offset, header.p_filesz});
        if (slot >= start && slot + quorvel::selfcheck::kDigestSize <= start + header.p_filesz) {
            image->slotFound = true;
            image->digestOffset = header.p_offset + (slot - start);
        }
    }
    return 1;
}

// The program file mapped for one reading. Reading the file rather than the loaded image keeps
// the pages of code that never runs out of the process's resident memory once the check is done.
class MappedProgramFile {
public:
    MappedProgramFile() {
        // The link names the very file that was started, even if it was replaced since.
        const quorvel::os::File file = quorvel::os::File::OpenForReading("/proc/self/exe");
        if (!file.IsOpen()) return;
        struct stat info {};
        if (::fstat(file.Descriptor(), &info) == 0 && info.st_size > 0) {
            void* map = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE,
                               file.Descriptor(), 0);
            if (map != MAP_FAILED) {
                bytes_ = static_cast<const std::uint8_t*>(map);
                size_ = static_cast<std::uint64_t>(info.st_size);
            }
        }
    }
    ~MappedProgramFile() {
        if (bytes_ != nullptr) ::munmap(const_cast<std::uint8_t*>(bytes_), static_cast<std::size_t>(size_));
    }
    MappedProgramFile(const MappedProgramFile&) = delete;
    MappedProgramFile& operator=(const MappedProgramFile&) = delete;

    // Points every segment at its bytes in the file; false when one lies beyond its end.
    bool Place(std::vector<SegmentImage>& segments) const {
        if (bytes_ == nullptr) return false;
        for (SegmentImage& segment : segments) {
            if (segment.fileOffset > size_ || segment.size > size_ - segment.fileOffset) return false;
            segment.bytes = bytes_ + segment.fileOffset;
        }
        return true;
    }

private:
    const std::uint8_t* bytes_ = nullptr;
    std::uint64_t size_ = 0;
};

}  // namespace

bool ProgramImageIntact() {
    ImageLayout image;
    dl_iterate_phdr(&CollectMainProgram, &image);
    // A slot outside the read-only segments would not be covered by the digest: refuse.
    if (!image.seen || !image.slotFound) return false;
    const MappedProgramFile file;
    if (!file.Place(image.segments)) return false;
    const quorvel::selfcheck::Sha256Digest digest =
        quorvel::selfcheck::ImageDigest(image.segments, quorvel::selfcheck::ZeroedRanges(image.digestOffset));
    return quorvel::selfcheck::IsRecordedDigest(digest);
}

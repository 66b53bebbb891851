// The image digest counts exactly the zeroed ranges as zero, across chunk and segment
// boundaries, and nothing else: a change of any other byte in a segment changes it.
#include <gtest/gtest.h>

#include <link.h>

#include <vector>

#include "platform/win/selfcheck/ImageDigest.h"

using quorvel::selfcheck::FileRange;
using quorvel::selfcheck::ImageDigest;
using quorvel::selfcheck::SegmentImage;

namespace {

using Header = ElfW(Ehdr);
constexpr std::size_t kSlot = 7500;

// A made-up file with two read-only segments, [0, 5000) and [6000, 10000), and a gap between
// them that stands for a writable segment, which is not hashed.
class Image : public ::testing::Test {
protected:
    Image() : file_(10000) {
        for (std::size_t i = 0; i < file_.size(); ++i) file_[i] = static_cast<std::uint8_t>(i * 31 + 7);
    }

    static quorvel::selfcheck::Sha256Digest DigestOf(const std::vector<std::uint8_t>& file,
                                                     const std::vector<FileRange>& zeroed) {
        const SegmentImage segments[] = {{file.data(), 0, 5000}, {file.data() + 6000, 6000, 4000}};
        return ImageDigest(segments, zeroed);
    }
    quorvel::selfcheck::Sha256Digest Digest() const {
        return DigestOf(file_, quorvel::selfcheck::ZeroedRanges(kSlot));
    }

    std::vector<std::uint8_t> file_;
};

TEST_F(Image, ChangesInZeroedRangesOrBetweenSegmentsDoNotCount) {
    const auto original = Digest();
    for (const std::size_t offset : {kSlot, kSlot + 31, offsetof(Header, e_shoff), offsetof(Header, e_shnum),
                                     sizeof(Header) - 1, std::size_t{5500}}) {
        SCOPED_TRACE(offset);
        file_[offset] ^= 0xFF;
        EXPECT_EQ(Digest(), original);
        file_[offset] ^= 0xFF;
    }
}

TEST_F(Image, EveryOtherByteCounts) {
    const auto original = Digest();
    // Next to each zeroed range, the program-header count, and the segments' first and last bytes.
    for (const std::size_t offset :
         {kSlot - 1, kSlot + 32, offsetof(Header, e_shoff) - 1, offsetof(Header, e_shoff) + 8,
          offsetof(Header, e_phnum), sizeof(Header), std::size_t{0}, std::size_t{4999}, std::size_t{6000},
          std::size_t{9999}}) {
        SCOPED_TRACE(offset);
        file_[offset] ^= 0x01;
        EXPECT_NE(Digest(), original);
        file_[offset] ^= 0x01;
    }
}

TEST_F(Image, ZeroedRangesHashAsZeroBytes) {
    // Across the reader's 4096-byte chunks, across a segment's end, and past the file's end.
    const std::vector<FileRange> zeroed = {{4090, 10}, {4995, 1010}, {9995, 10}};
    std::vector<std::uint8_t> zeros(file_);
    for (const FileRange& range : zeroed)
        for (std::size_t i = range.offset; i < range.offset + range.length && i < zeros.size(); ++i)
            zeros[i] = 0;
    EXPECT_EQ(DigestOf(file_, zeroed), DigestOf(zeros, {}));
    EXPECT_NE(DigestOf(file_, {}), DigestOf(zeros, {}));
}

}  // namespace

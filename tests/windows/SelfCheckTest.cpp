// The self-check on a Windows program: this test program's digest is recorded by the build as
// the program's is, so it checks its own .exe.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/SelfCheck.h"
#include "platform/win/selfcheck/ImageDigest.h"
#include "platform/win/selfcheck/PeImage.h"
#include "tests/windows/RegistryProbe.h"

namespace {

using quorvel::selfcheck::PeSection;

constexpr std::uint32_t kCode = 0x20;            // IMAGE_SCN_CNT_CODE
constexpr std::uint32_t kWritable = 0x80000000;  // IMAGE_SCN_MEM_WRITE

// This test program's own file, whole.
std::vector<std::uint8_t> OwnFile() {
    std::ifstream in(quorvel::testing::ProgramPath(), std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    const std::string text = data.str();
    return {text.begin(), text.end()};
}

class OwnImage : public ::testing::Test {
protected:
    void SetUp() override {
        file = OwnFile();
        ASSERT_FALSE(file.empty());
        std::string error;
        const auto read = quorvel::selfcheck::PeSections(file, error);
        ASSERT_TRUE(read) << error;
        sections = *read;
        const auto marker = quorvel::selfcheck::SlotMarker();
        const auto at = std::search(file.begin(), file.end(), marker.begin(), marker.end());
        ASSERT_NE(at, file.end());
        digestOffset = static_cast<std::uint64_t>(at - file.begin()) + quorvel::selfcheck::kMarkerSize;
    }
    // Whether the file, as it now is, still matches the digest in its slot.
    bool Matches() const {
        const quorvel::selfcheck::Sha256Digest digest =
            quorvel::selfcheck::ImageDigest(quorvel::selfcheck::PeReadOnlySegments(file, sections),
                                            quorvel::selfcheck::PeZeroedRanges(digestOffset));
        return std::equal(digest.begin(), digest.end(),
                          file.begin() + static_cast<std::ptrdiff_t>(digestOffset));
    }
    const PeSection& FirstWith(std::uint32_t set, std::uint32_t clear) const {
        for (const PeSection& section : sections) {
            if ((section.characteristics & set) == set && (section.characteristics & clear) == 0 &&
                section.rawSize > 0)
                return section;
        }
        ADD_FAILURE() << "no such section";
        return sections.front();
    }
    std::vector<std::uint8_t> file;
    std::vector<PeSection> sections;
    std::uint64_t digestOffset = 0;
};

TEST_F(OwnImage, TheRecordedDigestMatchesTheRunningProgram) { EXPECT_TRUE(ProgramImageIntact()); }

TEST_F(OwnImage, AChangedCodeByteNoLongerMatches) {
    ASSERT_TRUE(Matches());
    file[FirstWith(kCode, kWritable).rawOffset + 100] ^= 0x01;
    EXPECT_FALSE(Matches());
}

// Writable data changes at run time and is not covered; neither is the header, which tools such
// as signers rewrite.
TEST_F(OwnImage, ChangesOutsideTheReadOnlySectionsDoNotCount) {
    file[FirstWith(kWritable, 0).rawOffset] ^= 0x01;
    file[0x40] ^= 0x01;
    EXPECT_TRUE(Matches());
}

TEST(PeImage, AFileThatIsNoProgramOrCutShortIsRefused) {
    std::string error;
    const std::vector<std::uint8_t> text{'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(quorvel::selfcheck::IsPeImage(text));
    EXPECT_FALSE(quorvel::selfcheck::PeSections(text, error));
    EXPECT_EQ(error, "not a PE file");

    std::vector<std::uint8_t> program = OwnFile();
    program.resize(0x400);
    EXPECT_TRUE(quorvel::selfcheck::IsPeImage(program));
    EXPECT_FALSE(quorvel::selfcheck::PeSections(program, error));
    EXPECT_EQ(error, "section beyond the end of the file");
}

}  // namespace

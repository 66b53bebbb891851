// The check of the .exe against the digest the build recorded in it. The file is read by the
// path Windows gives for the running program; Windows keeps a running program's file from being
// written, so it is the file that was started.
#include "platform/win/SelfCheck.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/native/NativeKernel.h"
#include "platform/win/selfcheck/ImageDigest.h"
#include "platform/win/selfcheck/PeImage.h"

namespace {

// By its UTF-16 name: a narrow stream would go through the ANSI code page, and a program in a
// folder outside it would find no file and refuse to run.
bool ReadProgramFile(std::vector<std::uint8_t>& bytes) {
    const std::string path = quorvel::native::ProgramPath();
    return !path.empty() && quorvel::native::ReadWholeFile(path, bytes);
}

}  // namespace

bool ProgramImageIntact() {
    std::vector<std::uint8_t> file;
    if (!ReadProgramFile(file)) return false;
    std::string error;
    const auto sections = quorvel::selfcheck::PeSections(file, error);
    if (!sections) return false;
    const std::vector<quorvel::selfcheck::SegmentImage> segments =
        quorvel::selfcheck::PeReadOnlySegments(file, *sections);
    const auto slot = reinterpret_cast<std::uintptr_t>(&quorvel_image_digest_slot.digest[0]);
    const std::uintptr_t base = quorvel::native::ImageBase();
    if (slot < base) return false;
    const auto offset =
        quorvel::selfcheck::PeFileOffsetOf(*sections, slot - base, quorvel::selfcheck::kDigestSize);
    if (!offset) return false;
    // A slot outside the read-only sections would not be covered by the digest: refuse.
    bool covered = false;
    for (const quorvel::selfcheck::SegmentImage& segment : segments) {
        covered = covered || (*offset >= segment.fileOffset &&
                              *offset + quorvel::selfcheck::kDigestSize <= segment.fileOffset + segment.size);
    }
    if (!covered) return false;
    const quorvel::selfcheck::Sha256Digest digest =
        quorvel::selfcheck::ImageDigest(segments, quorvel::selfcheck::PeZeroedRanges(*offset));
    return quorvel::selfcheck::IsRecordedDigest(digest);
}

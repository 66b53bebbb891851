// Records the program's image digest into its digest slot, after linking:
//     embed_digest PROGRAM
// Hashes the file bytes of every loadable segment without write permission, or of every
// read-only section of a Windows program (see platform/win/selfcheck/ImageDigest.h for the exact
// rule), and writes the digest into the slot in place. Running it again on its own output writes
// the same digest.
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/selfcheck/ImageDigest.h"
#include "platform/win/selfcheck/PeImage.h"

namespace {

using quorvel::selfcheck::FileRange;
using quorvel::selfcheck::SegmentImage;

struct Failure {
    std::string message;
};

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure{"cannot open " + path};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <typename T>
T Read(const std::vector<std::uint8_t>& file, std::uint64_t offset) {
    if (offset > file.size() || file.size() - offset < sizeof(T)) throw Failure{"truncated ELF file"};
    T value;
    std::memcpy(&value, file.data() + offset, sizeof(T));
    return value;
}

// The loadable segments without write permission, checked against the file's size.
std::vector<SegmentImage> ReadOnlySegments(const std::vector<std::uint8_t>& file) {
    const auto header = Read<ElfW(Ehdr)>(file, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) throw Failure{"not an ELF file"};
    // The program checks itself with its own word size: the tool reads that class only.
    const unsigned char nativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    if (header.e_ident[EI_CLASS] != nativeClass) throw Failure{"ELF class differs from this machine's"};
    if (header.e_phentsize != sizeof(ElfW(Phdr))) throw Failure{"unexpected program header size"};
    std::vector<SegmentImage> segments;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        const auto program = Read<ElfW(Phdr)>(file, header.e_phoff + std::uint64_t{i} * sizeof(ElfW(Phdr)));
        if (program.p_type != PT_LOAD || (program.p_flags & PF_W)) continue;
        if (program.p_offset > file.size() || file.size() - program.p_offset < program.p_filesz)
            throw Failure{"segment beyond the end of the file"};
        segments.push_back(SegmentImage{file.data() + program.p_offset, program.p_offset, program.p_filesz});
    }
    return segments;
}

// The file offset of the slot's digest: right after the one marker in the read-only segments.
std::uint64_t FindDigestOffset(const std::vector<std::uint8_t>& file,
                               const std::vector<SegmentImage>& segments) {
    const auto marker = quorvel::selfcheck::SlotMarker();
    std::optional<std::uint64_t> found;
    for (const SegmentImage& segment : segments) {
        const std::uint8_t* end = segment.bytes + segment.size;
        for (const std::uint8_t* at = segment.bytes;;) {
            at = std::search(at, end, marker.begin(), marker.end());
            if (at == end) break;
            if (found) throw Failure{"the digest marker occurs more than once"};
            found = static_cast<std::uint64_t>(at - file.data()) + quorvel::selfcheck::kMarkerSize;
            ++at;
        }
    }
    if (!found) throw Failure{"no digest slot in the read-only segments"};
    if (*found + quorvel::selfcheck::kDigestSize > file.size()) throw Failure{"digest slot cut off"};
    return *found;
}

void Embed(const std::string& path) {
    const std::vector<std::uint8_t> file = ReadFile(path);
    std::vector<SegmentImage> segments;
    std::uint64_t digestOffset = 0;
    std::vector<FileRange> zeroed;
    if (quorvel::selfcheck::IsPeImage(file)) {
        // A Windows program, cross-built on this machine.
        std::string error;
        const auto sections = quorvel::selfcheck::PeSections(file, error);
        if (!sections) throw Failure{error};
        segments = quorvel::selfcheck::PeReadOnlySegments(file, *sections);
        digestOffset = FindDigestOffset(file, segments);
        zeroed = quorvel::selfcheck::PeZeroedRanges(digestOffset);
    } else {
        segments = ReadOnlySegments(file);
        digestOffset = FindDigestOffset(file, segments);
        zeroed = quorvel::selfcheck::ZeroedRanges(digestOffset);
    }
    const quorvel::selfcheck::Sha256Digest digest = quorvel::selfcheck::ImageDigest(segments, zeroed);

    // In place, so the file keeps its mode and owner.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(digestOffset));
    out.write(reinterpret_cast<const char*>(digest.data()), static_cast<std::streamsize>(digest.size()));
    out.flush();
    if (!out) throw Failure{"cannot write " + path};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: embed_digest PROGRAM\n");
        return 2;
    }
    try {
        Embed(argv[1]);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "embed_digest: %s: %s\n", argv[1], failure.message.c_str());
        return 1;
    }
    return 0;
}

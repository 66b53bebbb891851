// Writes the Windows program's icon file from the same drawing the window, the tray and the Linux
// icon theme show:
//     make_ico FILE
// Each size is drawn at its own size. The small ones are 32-bit bitmaps, which every part of
// Windows reads; the 256-pixel one is PNG, as Explorer expects at that size, and keeps the file
// (and so the program) small.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Unit1/FormIconPicture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
// From this size on an entry is stored as PNG.
constexpr int kPngFrom = 256;

void Put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Put32BigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A bitmap entry: the header, the colours bottom row first (BGRA), then the AND mask, which
// Windows still reads for 32-bit pictures: set where the picture is fully transparent.
Bytes BitmapEntry(int size, const std::vector<std::uint32_t>& argb) {
    Bytes out;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(size));
    Put32(out, static_cast<std::uint32_t>(2 * size));  // the colours and the mask, stacked
    Put16(out, 1);
    Put16(out, 32);
    for (int i = 0; i < 6; ++i) Put32(out, 0);  // uncompressed; sizes and palette unused
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) Put32(out, argb[static_cast<std::size_t>(y * size + x)]);
    const int maskStride = (size + 31) / 32 * 4;
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(maskStride), 0);
        for (int x = 0; x < size; ++x)
            if ((argb[static_cast<std::size_t>(y * size + x)] >> 24) == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

void PngChunk(Bytes& out, const char* type, const Bytes& data) {
    Put32BigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32BigEndian(out, static_cast<std::uint32_t>(crc));
}

// A PNG of 8-bit RGBA rows, each filtered by its difference from the row above: the picture is
// made of flat rectangles, so most of what is compressed is zeros.
Bytes PngEntry(int size, const std::vector<std::uint32_t>& argb) {
    Bytes raw;
    const auto component = [&](int x, int y, int shift) {
        return static_cast<std::uint8_t>(argb[static_cast<std::size_t>(y * size + x)] >> shift);
    };
    for (int y = 0; y < size; ++y) {
        raw.push_back(y == 0 ? 0 : 2);
        for (int x = 0; x < size; ++x)
            for (const int shift : {16, 8, 0, 24}) {
                const std::uint8_t above = y == 0 ? 0 : component(x, y - 1, shift);
                raw.push_back(static_cast<std::uint8_t>(component(x, y, shift) - above));
            }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return {};
    packed.resize(packedSize);

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32BigEndian(header, static_cast<std::uint32_t>(size));
    Put32BigEndian(header, static_cast<std::uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
    PngChunk(out, "IHDR", header);
    PngChunk(out, "IDAT", packed);
    PngChunk(out, "IEND", {});
    return out;
}

// The icon file: its header, one directory row per picture, then the pictures.
Bytes IconFile() {
    std::vector<Bytes> entries;
    for (const int size : kSizes) {
        const auto pixels = FormIconPixels(size);
        entries.push_back(size >= kPngFrom ? PngEntry(size, pixels) : BitmapEntry(size, pixels));
        if (entries.back().empty()) return {};
    }
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, static_cast<unsigned>(entries.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int size = kSizes[i];
        // 256 is written as 0: the field is one byte.
        out.push_back(static_cast<std::uint8_t>(size % 256));
        out.push_back(static_cast<std::uint8_t>(size % 256));
        out.push_back(0);  // no palette
        out.push_back(0);
        Put16(out, 1);  // planes
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(entries[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const Bytes& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ico FILE\n");
        return 2;
    }
    const Bytes icon = IconFile();
    if (icon.empty()) {
        std::fprintf(stderr, "make_ico: cannot compress the picture\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

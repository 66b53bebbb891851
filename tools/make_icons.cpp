// Writes the program's icon into an icon theme folder, from the same drawing the window and the
// tray show:
//     make_icons FOLDER
// makes FOLDER/<n>x<n>/apps/quorvel.png for each size the desktop asks for, each drawn at its
// own size, and FOLDER/scalable/apps/quorvel.svg.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Unit1/FormIconPicture.h"
#include "platform/codec/png/Png.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The vector form keeps the design grid; a renderer scales it.
constexpr int kSvgSize = 32;

// The mask drops the alpha byte, so every fill comes out opaque: 0x8012AB34 gives "#12ab34". It
// also limits the text to six digits, which with '#' and the closing null exactly fill the eight
// bytes.
std::string Colour(std::uint32_t argb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(argb & 0xFFFFFF));
    return text;
}

// Right and bottom are exclusive edges, so a width is a plain difference: left 4 and right 28 give
// 24.
std::string Rect(int left, int top, int right, int bottom, std::uint32_t argb) {
    std::ostringstream out;
    out << "  <rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << right - left << "\" height=\""
        << bottom - top << "\" fill=\"" << Colour(argb) << "\"/>\n";
    return out.str();
}

// The same rectangles FormIconPixels fills, in the same order.
std::string Svg() {
    const TFormIconLayout layout = FormIconLayout(kSvgSize);
    const int line = layout.Line;
    // The tile has the same margin on all four sides, so this one value serves as both its right
    // and its bottom edge.
    const int tileFar = kSvgSize - layout.TileLeft;
    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kSvgSize << "\" height=\"" << kSvgSize
        << "\" viewBox=\"0 0 " << kSvgSize << ' ' << kSvgSize << "\" shape-rendering=\"crispEdges\">\n";
    // SVG paints in document order, so later shapes cover earlier ones. The full square goes
    // first, and the inset one leaves a frame of the line's width showing.
    out << Rect(layout.TileLeft, layout.TileLeft, tileFar, tileFar, kFormIconTileEdge);
    out << Rect(layout.TileLeft + line, layout.TileLeft + line, tileFar - line, tileFar - line,
                kFormIconTile);
    for (std::size_t i = 0; i < 3; ++i) {
        const int top = layout.GaugeTops[i];
        const int bottom = top + layout.GaugeHeight;
        const int usedLeft = layout.GaugeLeft + line;
        out << Rect(layout.GaugeLeft, top, layout.GaugeRight, bottom, kFormIconBorder);
        out << Rect(usedLeft, top + line, layout.GaugeRight - line, bottom - line, kFormIconTrack);
        // The bar starts at the track's left edge and covers only the used width, so it must come
        // after the track.
        out << Rect(usedLeft, top + line, usedLeft + layout.UsedWidths[i], bottom - line, kFormIconBar);
    }
    out << "</svg>\n";
    return out.str();
}

// Stops at the first failure and leaves the files already written in place. A folder that cannot
// be made throws instead of returning false, and main catches that.
bool WriteIcons(const fs::path& folder) {
    for (const int size : kSizes) {
        const fs::path apps = folder / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        fs::create_directories(apps);
        const auto pixels = FormIconPixels(size);
        std::string error;
        if (!quorvel::png::writePngWithAlpha((apps / "quorvel.png").string(),
                                             quorvel::backend::PixelView{pixels.data(), size, size, size},
                                             &error)) {
            std::fprintf(stderr, "make_icons: %s\n", error.c_str());
            return false;
        }
    }
    const fs::path scalable = folder / "scalable" / "apps";
    fs::create_directories(scalable);
    std::ofstream svg(scalable / "quorvel.svg", std::ios::binary | std::ios::trunc);
    svg << Svg();
    // Closing flushes what is still buffered, so the one test below covers a failed open, write or
    // flush. Testing before the close could miss a full disk.
    svg.close();
    if (!svg) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", (scalable / "quorvel.svg").c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons FOLDER\n");
        return 2;
    }
    try {
        return WriteIcons(argv[1]) ? 0 : 1;
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "make_icons: %s\n", e.what());
        return 1;
    }
}

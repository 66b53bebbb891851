// PNG files: pixel-exact round trips, the colour types we read, and failures.
#include "platform/codec/png/Png.h"
#include "platform/codec/png/PngLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>

#include "tests/win_kernel/SysrootFixture.h"

using quorvel::backend::Image;
using quorvel::backend::PixelView;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// Checks PNG writing and reading through real files, and the binding of libpng at run time. Pixels
// written with writePng() must come back from readPng() unchanged and opaque, while files made
// directly with libpng's simplified API cover colour types and depths that the round trip does
// not. The failure cases run through tables and compare part of the reason text. Each test of the
// fixture works in its own temporary folder; the binding test needs none.
class PngFiles : public ::testing::Test {
protected:
    // A fresh folder per test, never a fixed name another run or user could hold.
    quorvel::testing::TempTree tree;
    // Built from tree, so it must stay declared after it: members are initialised in declaration
    // order.
    fs::path dir{tree.Root()};

    // A fatal failure in SetUp keeps the test body from running, so no file is written without a
    // folder.
    void SetUp() override { ASSERT_FALSE(tree.Root().empty()); }
    std::string file(const char* name) const { return tree.Path(name); }
};

TEST_F(PngFiles, WrittenPixelsReadBackExactlyAndOpaque) {
    // A view into a wider buffer: the stride must be honoured and the extra column left out.
    constexpr int kWidth = 5, kHeight = 3, kStride = 7;
    // The two spare columns hold 0x777777, a colour that would turn up in the image if rows were
    // read without regard to the stride.
    std::vector<std::uint32_t> pixels(kStride * kHeight, 0x777777);
    const std::uint32_t values[] = {0x000000, 0xFFFFFF, 0x010203, 0xFE8001, 0x00FF00};
    // The values shift by one column per row, and the XOR changes them further, so mixed-up rows
    // show. At x = 0, y = 1 the pixel is 0xFFFFFF ^ 1 = 0xFFFFFE.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels[y * kStride + x] = values[(x + y) % 5] ^ y;

    const std::string path = file("round.png");
    std::string error;
    ASSERT_TRUE(quorvel::png::writePng(path, PixelView{pixels.data(), kWidth, kHeight, kStride}, &error))
        << error;
    const auto image = quorvel::png::readPng(path, &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, kWidth);
    ASSERT_EQ(image->height, kHeight);
    // The image read back is packed, 5 pixels to a row, while the source still steps by 7.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(image->argb[y * kWidth + x], 0xFF000000u | pixels[y * kStride + x]) << x << "," << y;
    EXPECT_FALSE(fs::exists(path + ".part"));
}

// One file to make and the pixels to expect. The samples are laid out as the format says, or are
// palette indices when there is a colormap; expected values are 0xAARRGGBB.
struct ColourTypeCase {
    const char* name;
    png_uint_32 format;
    std::vector<std::uint8_t> samples;  // two pixels
    std::vector<std::uint8_t> colormap;
    std::uint32_t expected[2];
};

// Files of other colour types, made by libpng itself, read as stored.
TEST_F(PngFiles, ReadsGreyAlphaAndPaletteFiles) {
    // Colour is not multiplied by alpha: grey 0x40 with alpha 0x80 gives 0x80404040, and a fully
    // transparent pixel keeps its colour. In "palette" the indices are 1 then 0, so the second
    // entry, 0x10 0x20 0x30, comes out first.
    const std::vector<ColourTypeCase> cases = {
        {"grey", PNG_FORMAT_GRAY, {0x00, 0x9A}, {}, {0xFF000000, 0xFF9A9A9A}},
        {"grey with alpha", PNG_FORMAT_GA, {0x40, 0x80, 0xC0, 0xFF}, {}, {0x80404040, 0xFFC0C0C0}},
        {"rgba", PNG_FORMAT_RGBA, {1, 2, 3, 4, 250, 251, 252, 0}, {}, {0x04010203, 0x00FAFBFC}},
        {"palette", PNG_FORMAT_RGB_COLORMAP, {1, 0}, {9, 8, 7, 0x10, 0x20, 0x30}, {0xFF102030, 0xFF090807}},
        {"palette with transparency",
         PNG_FORMAT_RGBA_COLORMAP,
         {0, 1},
         {5, 6, 7, 0x33, 200, 201, 202, 255},
         {0x33050607, 0xFFC8C9CA}},
    };
    for (const ColourTypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file("colour.png");
        png_image made{};
        made.version = PNG_IMAGE_VERSION;
        made.width = 2;
        made.height = 1;
        made.format = c.format;
        // Counts entries, not bytes: 6 bytes of RGB or 8 bytes of RGBA are both 2 entries. Formats
        // without a palette get 0.
        made.colormap_entries =
            static_cast<png_uint_32>(c.colormap.size() / PNG_IMAGE_SAMPLE_CHANNELS(c.format));
        // The first 0 keeps the samples from being converted to 8 bits, the second asks for
        // tightly packed rows.
        ASSERT_TRUE(png_image_write_to_file(&made, path.c_str(), 0, c.samples.data(), 0,
                                            c.colormap.empty() ? nullptr : c.colormap.data()))
            << made.message;
        std::string error;
        const auto image = quorvel::png::readPng(path, &error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->argb, (std::vector<std::uint32_t>{c.expected[0], c.expected[1]}));
    }
}

TEST_F(PngFiles, SixteenBitSamplesKeepTheirHighByte) {
    const std::string path = file("deep.png");
    png_image made{};
    made.version = PNG_IMAGE_VERSION;
    made.width = 2;
    made.height = 1;
    made.format = PNG_FORMAT_LINEAR_Y;  // written as 16-bit grey
    // Values that tell cutting from rounding: scaled to 8 bits, 0x12FF would become 0x13 and
    // 0xAB00 would become 0xAA, but the high bytes are 0x12 and 0xAB.
    const std::uint16_t samples[] = {0x12FF, 0xAB00};
    ASSERT_TRUE(png_image_write_to_file(&made, path.c_str(), 0, samples, 0, nullptr)) << made.message;
    const auto image = quorvel::png::readPng(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->argb, (std::vector<std::uint32_t>{0xFF121212, 0xFFABABAB}));
}

TEST_F(PngFiles, UnreadableFilesGiveAReasonAndNoImage) {
    const std::uint32_t pixel = 0x123456;
    const std::string good = file("good.png");
    ASSERT_TRUE(quorvel::png::writePng(good, PixelView{&pixel, 1, 1, 1}));
    std::ifstream in(good, std::ios::binary);
    // The bytes of a good file are the raw material for the damaged ones below.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    struct Case {
        const char* name;
        std::string content;  // empty: no file at all
        const char* reason;
    };
    // The closing IEND chunk takes 12 bytes, so cutting 20 also damages the chunk before it. Both
    // cut files still begin with a valid signature and so get past the "not a PNG" answer.
    const std::vector<Case> cases = {
        {"missing", "", "cannot open"},
        {"text", "this is not a picture at all", "not a PNG"},
        {"signature only", bytes.substr(0, 8), "PNG: "},
        {"truncated", bytes.substr(0, bytes.size() - 20), "PNG: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file("bad.png");
        // The cases share one name, so the file of the previous case has to go first.
        fs::remove(path);
        // The stream is a temporary, closed at the end of this statement, so the content is on
        // disk before readPng() opens it.
        if (!c.content.empty()) std::ofstream(path, std::ios::binary) << c.content;
        std::string error;
        EXPECT_FALSE(quorvel::png::readPng(path, &error));
        EXPECT_THAT(error, HasSubstr(c.reason));
    }
}

TEST_F(PngFiles, FailedWritesLeaveNoFileBehind) {
    const std::uint32_t pixels[4] = {};
    struct Case {
        const char* name;
        std::string path;
        PixelView view;
        const char* reason;
    };
    // A folder under the target name makes the last step, the rename, fail.
    fs::create_directories(dir / "taken");
    // The view fields are pixels, width, height, stride. "short stride" has rows 2 wide but only 1
    // apart, which would make them overlap.
    const std::vector<Case> cases = {
        {"empty", file("a.png"), PixelView{pixels, 0, 2, 2}, "empty"},
        {"no pixels", file("a.png"), PixelView{nullptr, 2, 2, 2}, "invalid"},
        {"short stride", file("a.png"), PixelView{pixels, 2, 2, 1}, "invalid"},
        {"no such folder", file("none/a.png"), PixelView{pixels, 2, 2, 2}, "cannot create"},
        {"a folder in the way", file("taken"), PixelView{pixels, 2, 2, 2}, "cannot rename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(quorvel::png::writePng(c.path, c.view, &error));
        EXPECT_THAT(error, HasSubstr(c.reason));
        EXPECT_FALSE(fs::exists(c.path + ".part"));
    }
    // Three cases aim at this name, and one check after the loop serves them all.
    EXPECT_FALSE(fs::exists(file("a.png")));
}

// The library is opened when first needed: every entry point from the installed one, nothing from
// one that is missing or is not libpng, and the reason why.
TEST(PngLibrary, BindsTheInstalledLibraryAndNothingFromAnother) {
    std::string error;
    const std::unique_ptr<const quorvel::png::PngLibrary> api =
        quorvel::png::bindPngLibrary("libpng16.so.16", &error);
    ASSERT_NE(api, nullptr) << error;
    const png_byte signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // sig_cmp returns 0 for a match. Checking a mismatch as well rules out an entry that returns 0
    // whatever it is given.
    EXPECT_EQ(api->sig_cmp(signature, 0, 8), 0) << "a call through the table reaches the library";
    EXPECT_NE(api->sig_cmp(reinterpret_cast<const png_byte*>("GIF89a.."), 0, 8), 0);

    // The first library cannot be opened at all. The second opens but lacks the libpng functions,
    // so the reason names the missing function and the library.
    const struct {
        const char* library;
        const char* reason;
    } cases[] = {
        {"libquorvel-no-such-library.so.16", "libquorvel-no-such-library.so.16"},
        {"libm.so.6", "no png_create_read_struct in libm.so.6"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quorvel::png::bindPngLibrary(c.library, &error), nullptr) << c.library;
        EXPECT_THAT(error, HasSubstr(c.reason)) << c.library;
    }
}

}  // namespace

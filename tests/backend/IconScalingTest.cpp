#include "platform/backend/IconScaling.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel::backend {
namespace {

Image uniform(int width, int height, std::uint32_t argb) {
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), argb)};
}

TEST(IconScaling, FitKeepsTheShapeAndCentres) {
    struct Case {
        Size icon, box;
        Rect expected;
    };
    const Case cases[] = {
        {{32, 32}, {16, 22}, {0, 3, 16, 19}},  // a square icon in a tall slot
        {{32, 32}, {24, 18}, {3, 0, 21, 18}},  // in a wide one
        {{32, 16}, {24, 24}, {0, 6, 24, 18}},  // a wide icon
        {{16, 16}, {32, 32}, {0, 0, 32, 32}},  // grown
        {{0, 0}, {24, 24}, {}},                // no picture
        {{32, 32}, {0, 24}, {}},               // no room
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitIcon(c.icon, c.box), c.expected)
            << c.icon.width << "x" << c.icon.height << " in " << c.box.width << "x" << c.box.height;
    }
}

// However large a tray host makes the icon's window, the icon is drawn in a centred part of at
// most 256 x 256 pixels.
TEST(IconScaling, DrawnAreaIsTheWindowUpToTheLargestSideCentred) {
    struct Case {
        Size window;
        Rect expected;
    };
    const Case cases[] = {
        {{22, 22}, {0, 0, 22, 22}},                  // an ordinary tray slot: all of it
        {{256, 256}, {0, 0, 256, 256}},              // the largest drawn whole
        {{257, 258}, {0, 1, 256, 257}},              // one pixel more: centred
        {{16000, 16000}, {7872, 7872, 8128, 8128}},  // a hostile host
        {{16000, 24}, {7872, 0, 8128, 24}},          // a long thin slot
        {{24, 32767}, {0, 16255, 24, 16511}},        // the largest X window
        {{0, 22}, {}},                               // nothing to draw in
        {{-5, 22}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawnIconArea(c.window, 256), c.expected) << c.window.width << "x" << c.window.height;
    }
}

TEST(IconScaling, ScalingToTheSameSizeKeepsEveryPixelAndDropsTheColourOfTransparentOnes) {
    Image source = uniform(3, 2, 0);
    source.argb = {0xFF102030, 0x80FF0000, 0x00FFFFFF, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF};
    Image expected = source;
    expected.argb[2] = 0;
    EXPECT_EQ(scaleImage(source, 3, 2), expected);
}

TEST(IconScaling, ShrinkingAveragesWithoutDarkeningTransparentNeighbours) {
    // One opaque red pixel among three transparent black ones: a quarter-opaque pure red.
    Image source = uniform(2, 2, 0x00000000);
    source.argb[0] = 0xFFFF0000;
    const Image scaled = scaleImage(source, 1, 1);
    ASSERT_EQ(scaled.argb.size(), 1u);
    EXPECT_EQ(scaled.argb[0], 0x40FF0000u);
}

TEST(IconScaling, ShrinkingAndGrowingAUniformPictureKeepItUniform) {
    for (Size target : {Size{11, 7}, Size{16, 16}, Size{48, 40}}) {
        const Image scaled = scaleImage(uniform(32, 32, 0xFF336699), target.width, target.height);
        EXPECT_EQ(scaled, uniform(target.width, target.height, 0xFF336699))
            << target.width << "x" << target.height;
    }
}

TEST(IconScaling, CompositingBlendsByAlphaAndStaysInside) {
    Image picture = uniform(3, 1, 0);
    picture.argb = {0x00FFFFFF, 0xFFFFFFFF, 0x80FFFFFF};
    // A 4x3 canvas of black with a sentinel column to the right of the 3-pixel rows.
    std::vector<std::uint32_t> pixels(4 * 3, 0x000000);
    compositeOver(picture, 0, 1, pixels.data(), 3, 3, 4);
    EXPECT_EQ(pixels[4 + 0], 0x000000u) << "transparent keeps the background";
    EXPECT_EQ(pixels[4 + 1], 0xFFFFFFu) << "opaque replaces it";
    EXPECT_EQ(pixels[4 + 2], 0x808080u) << "half blends";

    std::vector<std::uint32_t> clipped(4 * 3, 0x000000);
    compositeOver(uniform(3, 3, 0xFFFFFFFF), -2, 2, clipped.data(), 3, 3, 4);
    std::vector<std::uint32_t> expected(4 * 3, 0x000000);
    expected[8] = 0xFFFFFF;  // only (0, 2) is inside both
    EXPECT_EQ(clipped, expected);
}

}  // namespace
}  // namespace quorvel::backend

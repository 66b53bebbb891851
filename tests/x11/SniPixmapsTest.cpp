/*
 * Checks the pixmaps made from one icon: their sizes, their byte order and their proportions.
 * Uniformly coloured icons make the expected bytes independent of how the scaling picks its
 * samples.
 */
#include "platform/backend/x11/sni_pixmaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel::backend::x11 {
namespace {

TEST(SniPixmaps, EverySizeInNetworkByteOrder) {
    const Image icon{2, 2, {0x80102030, 0x80102030, 0x80102030, 0x80102030}};
    const std::vector<SniPixmap> pixmaps = sniPixmaps(icon);
    const int sizes[] = {16, 22, 24, 32, 48};
    ASSERT_EQ(pixmaps.size(), std::size(sizes));
    for (std::size_t i = 0; i < pixmaps.size(); ++i) {
        const SniPixmap& p = pixmaps[i];
        EXPECT_EQ(p.width, sizes[i]);
        EXPECT_EQ(p.height, sizes[i]);
        // Four bytes a pixel, so 1024 for 16x16. This has to stop the test on failure, since the
        // checks below read four bytes from either end.
        ASSERT_EQ(p.bytes.size(), static_cast<std::size_t>(sizes[i] * sizes[i] * 4));
        // A uniform picture stays uniform: alpha first, then red, green, blue.
        EXPECT_EQ(std::vector<std::uint8_t>(p.bytes.begin(), p.bytes.begin() + 4),
                  (std::vector<std::uint8_t>{0x80, 0x10, 0x20, 0x30}));
        // The last pixel shows whether scaling up let the far edge fade.
        EXPECT_EQ(std::vector<std::uint8_t>(p.bytes.end() - 4, p.bytes.end()),
                  (std::vector<std::uint8_t>{0x80, 0x10, 0x20, 0x30}));
    }
}

// The longer side takes the nominal size and the other follows: 32x16 becomes 16x8 and 48x24.
TEST(SniPixmaps, AWideIconKeepsItsShape) {
    const Image icon{32, 16, std::vector<std::uint32_t>(32 * 16, 0xFF000080)};
    const std::vector<SniPixmap> pixmaps = sniPixmaps(icon);
    ASSERT_FALSE(pixmaps.empty());
    EXPECT_EQ(pixmaps.front().width, 16);
    EXPECT_EQ(pixmaps.front().height, 8);
    EXPECT_EQ(pixmaps.back().width, 48);
    EXPECT_EQ(pixmaps.back().height, 24);
}

TEST(SniPixmaps, NoPictureNoPixmaps) { EXPECT_TRUE(sniPixmaps(Image{}).empty()); }

}  // namespace
}  // namespace quorvel::backend::x11

// Pixels for visuals whose channels are not ours: a 16-bit server, a 30-bit one, blue and red
// swapped. Our pixels go out rounded to the nearest level; the server's come back stretched to 255.
// GoogleTest before Xlib: X.h defines None as a macro.
#include <gtest/gtest.h>

#include "platform/backend/x11/x11_visual_pixels.h"

namespace quorvel::backend::x11 {
namespace {

struct Masks {
    unsigned long red, green, blue;
};

// Five, six and five bits, so the top levels are 31 for red and blue and 63 for green.
constexpr Masks rgb565{0xF800, 0x07E0, 0x001F};
constexpr Masks rgb888{0xFF0000, 0x00FF00, 0x0000FF};
constexpr Masks bgr888{0x0000FF, 0x00FF00, 0xFF0000};
constexpr Masks rgb101010{0x3FF00000, 0x000FFC00, 0x000003FF};
// A zero mask stands for a channel the visual lacks.
constexpr Masks greyOnly{0, 0x00FF00, 0};

// Sets the masks and leaves the other fields zero, so the conversions can be tested without a
// server.
Visual visualWith(Masks masks) {
    Visual visual{};
    visual.red_mask = masks.red;
    visual.green_mask = masks.green;
    visual.blue_mask = masks.blue;
    return visual;
}

// Serves both directions: rgb is our 0xRRGGBB value and pixel is the visual's. The first test
// converts rgb to pixel, the second pixel to rgb.
struct Case {
    const char* what;
    Masks masks;
    std::uint32_t rgb;
    unsigned long pixel;
};

// For 128 in 16 bits, 128 * 63 / 255 is 31.6, so green takes level 32, and 128 * 31 / 255 is 15.6,
// so red and blue take 16. Mid grey is therefore 0x8000 + 0x400 + 0x10 = 0x8410.
TEST(VisualPixels, OurPixelsGoOutRoundedToTheNearestLevel) {
    const Case cases[] = {
        {"white, 16 bits", rgb565, 0xFFFFFF, 0xFFFF},
        {"black, 16 bits", rgb565, 0x000000, 0x0000},
        {"orange, 16 bits: green 128 is level 32 of 63", rgb565, 0xFF8000, 0xFC00},
        {"mid grey, 16 bits", rgb565, 0x808080, 0x8410},
        {"24 bits as they are", rgb888, 0x123456, 0x123456},
        {"red and blue swapped", bgr888, 0x123456, 0x563412},
        {"full red, 30 bits", rgb101010, 0xFF0000, 0x3FF00000},
        {"blue 128 is level 514 of 1023", rgb101010, 0x000080, 0x202},
        {"a channel the visual lacks is dropped", greyOnly, 0xFF80FF, 0x008000},
    };
    for (const Case& c : cases) EXPECT_EQ(toVisualPixel(c.rgb, visualWith(c.masks)), c.pixel) << c.what;
}

// Here the fraction is dropped: 32 * 255 / 63 is 129.5 and gives 129. A colour need not survive
// the round trip, as green 0x80 goes out as level 32 and comes back as 0x81.
TEST(VisualPixels, TheServersPixelsComeBackWithTheirTopLevelAt255) {
    const Case cases[] = {
        {"white, 16 bits", rgb565, 0xFFFFFF, 0xFFFF},
        {"green level 32 of 63 is 129", rgb565, 0xFF8100, 0xFC00},
        {"level 16 of 31 is 131", rgb565, 0x838183, 0x8410},
        {"24 bits as they are", rgb888, 0x123456, 0x123456},
        {"red and blue swapped", bgr888, 0x123456, 0x563412},
        {"level 514 of 1023 is 128", rgb101010, 0x000080, 0x202},
        {"bits outside the masks are ignored", rgb565, 0x000000, 0xFFFF0000},
        {"a channel the visual lacks reads as 0", greyOnly, 0x008000, 0xFF80FF},
    };
    for (const Case& c : cases) EXPECT_EQ(fromVisualPixel(c.pixel, visualWith(c.masks)), c.rgb) << c.what;
}

}  // namespace
}  // namespace quorvel::backend::x11

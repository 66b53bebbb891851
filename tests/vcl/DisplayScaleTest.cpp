// How the display scale is chosen at start from the environment and the desktop's density.
#include <gtest/gtest.h>

#include "platform/vcl/Display.h"

namespace {

TEST(DisplayScale, OwnVariableThenGdkScaleThenTheDesktopsDpi) {
    struct Case {
        const char* quorvel;
        const char* gdk;
        int dpi;
        int scale;
    };
    const Case cases[] = {
        {nullptr, nullptr, 0, 1},      // nothing said: as designed
        {nullptr, nullptr, 96, 1},
        {nullptr, nullptr, 144, 1},    // 1.5 rounds down
        {nullptr, nullptr, 191, 1},
        {nullptr, nullptr, 192, 2},
        {nullptr, nullptr, 288, 3},
        {nullptr, nullptr, 1000, 4},   // at most 4
        {nullptr, nullptr, 48, 1},     // at least 1
        {nullptr, "2", 96, 2},         // GDK_SCALE over the density
        {nullptr, "1", 192, 1},
        {nullptr, "9", 0, 4},
        {nullptr, "0", 192, 2},        // not a scale: passed over
        {nullptr, "", 192, 2},
        {nullptr, "1.5", 192, 2},
        {"3", "2", 192, 3},            // our own variable first
        {"1", "2", 192, 1},
        {"4", nullptr, 0, 4},
        {"5", "2", 0, 2},              // out of range: passed over
        {"0", nullptr, 192, 2},
        {"two", nullptr, 288, 3},
        {"2 ", nullptr, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.quorvel ? c.quorvel : "unset") << " / " << (c.gdk ? c.gdk : "unset")
                                        << " / " << c.dpi);
        EXPECT_EQ(ChooseDisplayScale(c.quorvel, c.gdk, c.dpi), c.scale);
    }
}

}  // namespace

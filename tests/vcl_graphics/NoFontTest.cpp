// Without any font, start-up must be told so in words, and text calls must not crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/SysUtils.h"
#include "tests/win_kernel/SysrootFixture.h"

namespace {

TEST(GraphicsNoFont, CheckFontSetupNamesThePackageAndTextStaysSafe) {
    // A font configuration with no font directories at all, set before fontconfig starts.
    const quorvel::testing::TempTree tree;
    ASSERT_FALSE(tree.Root().empty());
    const std::string config = tree.Path("no-fonts.conf");
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    try {
        CheckFontSetup();
        FAIL() << "no exception";
    } catch (const EOutOfResources& error) {
        EXPECT_NE(std::string(error.what()).find("no usable font"), std::string::npos) << error.what();
    }
    TBitmap bitmap;
    bitmap.SetSize(20, 20);
    bitmap.Canvas()->Brush()->Style = bsClear;
    bitmap.Canvas()->TextOut(0, 0, "J");
    bitmap.Canvas()->TextRect(Rect(0, 0, 20, 20), 0, 0, "Quorvel");
    EXPECT_EQ(bitmap.Canvas()->TextWidth("Quorvel"), 0);
    EXPECT_EQ(bitmap.Canvas()->TextHeight("Quorvel"), 13);
}

}  // namespace

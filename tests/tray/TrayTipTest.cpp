// The tip of a tray icon as the toolkit draws it for the display: the windows' own text in the
// tip colours inside a thin frame, everything `scale` times larger on a denser screen.
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/Graphics.h"
#include "tests/tray/TrayTestSupport.h"

namespace {

constexpr std::uint32_t kInk = 0xFF000000;            // black text and frame
constexpr std::uint32_t kTipBackground = 0xFFFFFFE1;  // the tip's pale yellow

// The rows and columns of the picture's inside (within the frame) that hold ink.
struct Ink {
    int top = -1;
    int bottom = -1;  // excluded
    int Height() const { return bottom - top; }
};

Ink InkInside(const quorvel::backend::Image& picture, int frame) {
    Ink ink;
    for (int y = frame; y < picture.height - frame; ++y) {
        for (int x = frame; x < picture.width - frame; ++x) {
            if (picture.argb[static_cast<std::size_t>(y * picture.width + x)] != kTipBackground) {
                if (ink.top < 0) ink.top = y;
                ink.bottom = y + 1;
                break;
            }
        }
    }
    return ink;
}

class TrayTipTest : public quorvel::testing::TrayTest {
protected:
    void TearDown() override {
        SetDisplayScale(1);
        TrayTest::TearDown();
    }
    // The tip the display is given for an icon with this hint, on a display of this scale.
    quorvel::backend::Image TipAt(int scale, const std::string& hint) {
        SetDisplayScale(scale);
        TTrayNotifyIcon* icon = NewIcon();
        icon->SetHint(hint);
        icon->SetIconVisible(true);
        const quorvel::backend::TrayIconSpec spec = display().trayIcons().front().spec;
        EXPECT_EQ(spec.scale, scale);
        EXPECT_EQ(spec.tip, hint);
        delete icon;
        EXPECT_NE(spec.tipPicture, nullptr);
        return spec.tipPicture ? *spec.tipPicture : quorvel::backend::Image{};
    }
};

// The tip keeps its layout and grows as a whole: twice the picture, a frame twice as thick, and the
// text drawn anew by the font engine at about twice its height (not enlarged pixel by pixel).
TEST_F(TrayTipTest, AtScaleTwoTheTipIsTwiceAsLargeWithTextAboutTwiceAsTall) {
    const std::string hint = "Quorvel by Orvanek :)))";
    // One line of the windows' font (its height depends on the font engine of the platform), with
    // 1 pixel of padding and 1 of frame each side.
    TBitmap measure;
    const int line = measure.Canvas()->TextHeight(hint);
    const quorvel::backend::Image single = TipAt(1, hint);
    const quorvel::backend::Image doubled = TipAt(2, hint);
    ASSERT_EQ(single.height, line + 4);
    ASSERT_EQ(doubled.height, 2 * single.height);
    EXPECT_EQ(doubled.width, 2 * single.width);

    struct Case {
        const quorvel::backend::Image& picture;
        int frame;
    };
    for (const Case& c : {Case{single, 1}, Case{doubled, 2}}) {
        SCOPED_TRACE(c.frame);
        const auto at = [&](int x, int y) {
            return c.picture.argb[static_cast<std::size_t>(y * c.picture.width + x)];
        };
        for (int y = 0; y < c.frame; ++y) {
            EXPECT_EQ(at(c.picture.width / 2, y), kInk);
            EXPECT_EQ(at(c.picture.width / 2, c.picture.height - 1 - y), kInk);
            EXPECT_EQ(at(y, c.picture.height / 2), kInk);
        }
        EXPECT_EQ(at(c.frame, c.frame), kTipBackground);
    }
    const Ink small = InkInside(single, 1);
    const Ink large = InkInside(doubled, 2);
    EXPECT_GE(small.Height(), line - 4);
    EXPECT_LE(small.Height(), line);
    EXPECT_GE(large.Height(), 2 * small.Height() - 2);
    EXPECT_LE(large.Height(), 2 * small.Height() + 2);
    // Where the text starts: 2 pixels in at scale 1 (frame and padding), 4 at scale 2, plus the
    // font's own space above the capitals.
    EXPECT_NEAR(large.top, 2 * small.top, 1);
}

// A new hint gets a new picture; an empty one none.
TEST_F(TrayTipTest, TheTipIsDrawnForEachNewHintOnly) {
    TTrayNotifyIcon* icon = NewIcon();
    icon->SetHint("first");
    icon->SetIconVisible(true);
    const std::shared_ptr<const quorvel::backend::Image> first =
        display().trayIcons().front().spec.tipPicture;
    icon->SetHint("a longer second tip");
    const std::shared_ptr<const quorvel::backend::Image> second =
        display().trayIcons().front().spec.tipPicture;
    ASSERT_TRUE(first && second);
    EXPECT_GT(second->width, first->width);
    EXPECT_EQ(second->height, first->height);
    icon->SetHint("");
    EXPECT_EQ(display().trayIcons().front().spec.tipPicture, nullptr);
}

}  // namespace

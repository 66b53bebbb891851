// TOptions as a window: where and how it shows, keyboard focus and Tab order, cursors, the
// recorded picture, and volume labels that would not print as they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/codec/png/Png.h"
#include "tests/options/OptionsFixture.h"

namespace {

using quorvel::testing::kDialogLeft;
using quorvel::testing::kDialogTop;
using quorvel::testing::OptionsTest;

TEST_F(OptionsTest, ShowsCentredOnTopWithATaskbarEntryAndTakesTheFocus) {
    Options->Show();
    Pump();
    const quorvel::backend::headless::HeadlessWindow& window = WindowOf(*Options);
    EXPECT_EQ(window.bounds,
              (quorvel::backend::Rect{kDialogLeft, kDialogTop, kDialogLeft + 476, kDialogTop + 330}));
    EXPECT_TRUE(window.visible);
    EXPECT_TRUE(window.stayOnTop);
    EXPECT_TRUE(window.taskbar);
    EXPECT_TRUE(window.takesFocus);
    EXPECT_EQ(window.title, "Options");
    EXPECT_EQ(display().focusedWindow(), WindowIdOf(*Options));
    Options->Hide();
    Pump();
    EXPECT_FALSE(WindowOf(*Options).visible);
    EXPECT_FALSE(WindowOf(*Options).taskbar);
}

// Show Procents, the memo, then the enabled boxes in creation order, and round again; panels
// and greyed boxes are passed over.
TEST_F(OptionsTest, TabWalksTheFocusableControlsInDesignedOrder) {
    Options->Show();
    Pump();
    const std::vector<TWinControl*> expected = {Options->Memo1, Box(0), Box(1),      Box(2),
                                                Box(3),         Box(5), Options->CB1};
    EXPECT_EQ(Options->ActiveControl(), Options->CB1);
    EXPECT_TRUE(Options->CB1->Focused());
    for (TWinControl* next : expected) {
        display().keyDown(VK_TAB);
        display().keyUp(VK_TAB);
        Pump();
        EXPECT_EQ(Options->ActiveControl(), next) << next->Caption();
    }
}

TEST_F(OptionsTest, SpaceTogglesTheFocusedBox) {
    Options->Show();
    Pump();
    ASSERT_TRUE(Options->CB1->Checked());
    display().keyDown(VK_SPACE);
    Pump();
    EXPECT_FALSE(Options->CB1->Checked());
    EXPECT_FALSE(CompactMode);  // nothing is applied before C L O S E
}

TEST_F(OptionsTest, TheTitleStripShowsACrossHair) {
    Options->Show();
    Pump();
    struct CursorCase {
        const TControl* over;
        quorvel::backend::Cursor cursor;
    };
    for (const CursorCase& c : {CursorCase{Options->Panel1, quorvel::backend::Cursor::Cross},
                                CursorCase{Options->Panel3, quorvel::backend::Cursor::Arrow},
                                CursorCase{Options->Panel1, quorvel::backend::Cursor::Cross},
                                CursorCase{Options->Panel2, quorvel::backend::Cursor::Arrow}}) {
        const TPoint p = ScreenPoint(c.over, TPoint{3, 3});
        display().mouseMove(p.X, p.Y);
        Pump();
        EXPECT_EQ(WindowOf(*Options).cursor, c.cursor) << c.over->Caption();
    }
}

// Pixel for pixel as recorded, with the test font: C: labelled SYSTEM, E: without a label, full
// mode, the focus on Show Procents.
TEST_F(OptionsTest, TheDialogMatchesTheRecordedImage) {
    for (TControl* c : {static_cast<TControl*>(Options), static_cast<TControl*>(Options->Panel1),
                        static_cast<TControl*>(Options->Panel3), static_cast<TControl*>(Options->Memo1)})
        c->Font()->SetName(quorvel::testing::kTestFontName);
    Options->Show();
    RunFor(10);

    const std::vector<std::uint32_t>& pixels = Options->Framebuffer();
    const quorvel::backend::PixelView view{pixels.data(), Options->Width(), Options->Height(),
                                           Options->Width()};
    const std::string golden = quorvel::testing::DataPath("golden/options_dialog.png");
    if (std::getenv("QUORVEL_UPDATE_GOLDEN")) ASSERT_TRUE(quorvel::png::writePng(golden, view));
    std::string error;
    const std::optional<quorvel::backend::Image> expected = quorvel::png::readPng(golden, &error);
    ASSERT_TRUE(expected) << error;
    ASSERT_EQ(expected->width, Options->Width());
    ASSERT_EQ(expected->height, Options->Height());
    int differing = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) differing += (expected->argb[i] & 0xFFFFFFu) != pixels[i];
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(display().pixel(WindowIdOf(*Options), 100, 300), pixels[300 * 476 + 100]);
}

struct LabelCase {
    const char* name;
    std::string linkName;  // as in the by-label folder, \xNN escaped
    std::string label;     // the bytes the caption carries
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class OptionsBadLabel : public OptionsTest, public ::testing::WithParamInterface<LabelCase> {};

// The caption keeps the label's bytes, the box keeps its place and size, and nothing is drawn
// outside the box: every pixel there is as with a plain label.
TEST_P(OptionsBadLabel, StaysInsideItsBox) {
    Options->Show();
    Pump();
    const std::vector<std::uint32_t> plain = Options->Framebuffer();
    Options->Hide();
    SetLabel("sda1", GetParam().linkName);
    Options->Show();
    Pump();

    EXPECT_EQ(Box(3)->Caption(), "C:[" + GetParam().label + "]");
    EXPECT_EQ(Box(3)->BoundsRect(), Bounds(20, 93, 145, 17));
    const TPoint origin = Box(3)->OriginInForm();
    const TRect box = Bounds(origin.X, origin.Y, 145, 17);
    const std::vector<std::uint32_t>& now = Options->Framebuffer();
    int changedOutside = 0;
    int changedInside = 0;
    for (int y = 0; y < Options->Height(); ++y) {
        for (int x = 0; x < Options->Width(); ++x) {
            const auto i = static_cast<std::size_t>(y * Options->Width() + x);
            (box.Contains(TPoint{x, y}) ? changedInside : changedOutside) += now[i] != plain[i];
        }
    }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(changedInside, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, OptionsBadLabel,
    ::testing::Values(LabelCase{"Long", std::string(250, 'W'), std::string(250, 'W')},
                      LabelCase{"ControlCharacters", "bell\\x07tab\\x09nl\\x0a", "bell\atab\tnl\n"},
                      LabelCase{"NotUtf8", "\\xff\\xfe\\xc3", "\xff\xfe\xc3"},
                      LabelCase{"Escapes", "%s%n\\x1b[31m", "%s%n\x1b[31m"}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

}  // namespace

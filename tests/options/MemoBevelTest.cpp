// TMemo (sunken frame, centred lines, clipping, line splitting) and TBevel (boxes, frames, lines).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/ToolkitFixture.h"

namespace {

// Tests a memo and a bevel by the pixels they leave on a teal form, and the memo's line list on
// its own. The fixture creates the form but does not show it: a test first adds and sets up its
// control, then calls ShowForm() and reads the framebuffer. Text is located by its colour through
// InkColumns(), so a test needs an ink colour that nothing else in the scanned rows uses. The
// splitting cases work on a bare TMemoLines, and the bevel cases run one drawing test over a table
// of shapes and expected pixels.
constexpr std::uint32_t kShadow = quorvel::testing::kEdgeShadow;
constexpr std::uint32_t kHighlight = quorvel::testing::kEdgeHighlight;
constexpr std::uint32_t kDarkShadow = quorvel::testing::kEdgeDarkShadow;
constexpr std::uint32_t kLight = quorvel::testing::kEdgeLight;
constexpr std::uint32_t kTeal = 0x008080;
constexpr std::uint32_t kLime = 0x00FF00;
constexpr std::uint32_t kBlack = 0x000000;

// A teal form with the test font, shown at the screen's corner.
class SurfaceTest : public quorvel::testing::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 200, 100);
        form->SetColor(clTeal);
        form->Font()->SetName(quorvel::testing::kTestFontName);
    }
    // Controls created with the form as owner are freed along with it, which is why the tests use
    // new without a matching delete.
    void TearDown() override {
        delete form;
        ToolkitTest::TearDown();
    }
    // Pumps after showing so that the framebuffer holds the painted form before a test reads it.
    void ShowForm() {
        form->Show();
        Pump();
    }
    std::uint32_t Pixel(int x, int y) const {
        return form->Framebuffer()[static_cast<std::size_t>(y * form->Width() + x)];
    }
    // The leftmost and rightmost columns holding `color` in rows y0 up to y1; (-1, -1) for none.
    std::pair<int, int> InkColumns(int y0, int y1, std::uint32_t color) const {
        int first = -1;
        int last = -1;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < form->Width(); ++x) {
                if (Pixel(x, y) != color) continue;
                // Rows are scanned one after another, so a later row may hold ink further left;
                // first must be lowered then, not just set once.
                if (first < 0 || x < first) first = x;
                last = std::max(last, x);
            }
        }
        return {first, last};
    }

    TForm* form = nullptr;
};

using MemoTest = SurfaceTest;

TEST_F(MemoTest, DrawsItsLinesCentredInASunkenFrame) {
    auto* memo = new TMemo(form);
    memo->SetBounds(10, 10, 180, 40);
    memo->SetParent(form);
    memo->SetColor(clBlack);
    memo->Font()->SetColor(clLime);
    memo->SetAlignment(taCenter);
    memo->Lines()->Add("Wide line of text");
    memo->Lines()->Add("ab");
    ShowForm();

    EXPECT_EQ(Pixel(10, 10), kShadow);
    // The memo spans columns 10 to 189 and rows 10 to 49. Its frame is two pixels thick, so the
    // inner area begins at (12, 12).
    EXPECT_EQ(Pixel(189, 10), kHighlight);
    EXPECT_EQ(Pixel(11, 11), kDarkShadow);
    EXPECT_EQ(Pixel(188, 48), kLight);
    EXPECT_EQ(Pixel(12, 12), kBlack);
    // Each line's ink sits symmetrically about the middle of the inner area (x 12 to 187).
    const int lineHeight = 13;
    for (int line = 0; line < 2; ++line) {
        const auto [first, last] = InkColumns(12 + line * lineHeight, 12 + (line + 1) * lineHeight, kLime);
        ASSERT_GE(first, 0) << "line " << line;
        // Compares the blank space left and right of the ink. Ink from 50 to 147 leaves 38 and 40,
        // a difference of 2, which passes; the tolerance takes up rounding and uneven blank space
        // within the glyphs.
        EXPECT_LE(std::abs((first - 12) - (187 - last)), 3) << "line " << line;
    }
    // The short line starts well right of the long one.
    EXPECT_GT(InkColumns(25, 38, kLime).first, InkColumns(12, 25, kLime).first + 30);
}

TEST_F(MemoTest, LeftAlignedLinesStartAtTheFrame) {
    auto* memo = new TMemo(form);
    memo->SetBounds(10, 10, 180, 40);
    memo->SetParent(form);
    // Neither colour nor alignment is set here, so the test also fixes the defaults: black text,
    // aligned left.
    memo->Lines()->SetText("Hello");
    ShowForm();
    const auto [first, last] = InkColumns(12, 25, kBlack);
    EXPECT_GE(first, 12);
    EXPECT_LE(first, 14);
    // The middle of the memo is near column 100, and a centred line would reach across it; ending
    // before 60 rules that out.
    EXPECT_LT(last, 60);
}

TEST_F(MemoTest, TextNeverLeavesTheMemo) {
    auto* memo = new TMemo(form);
    memo->SetBounds(10, 10, 60, 20);  // room for one line and a bit
    memo->SetParent(form);
    memo->SetColor(clBlack);
    memo->Font()->SetColor(clLime);
    memo->SetAlignment(taCenter);
    // The first line is far wider than the memo and, being centred, would spill over both sides;
    // the further lines would run out at the bottom.
    memo->Lines()->SetText(std::string(80, 'W') + "\nsecond\nthird\nfourth");
    ShowForm();
    for (int y = 0; y < form->Height(); ++y) {
        for (int x = 0; x < form->Width(); ++x) {
            // The memo covers columns 10 to 69 and rows 10 to 29; less two pixels of frame per
            // side, text may use columns 12 to 67 and rows 12 to 27.
            const bool inside = x >= 12 && x < 68 && y >= 12 && y < 28;
            if (!inside) EXPECT_NE(Pixel(x, y), kLime) << x << "," << y;
        }
    }
}

TEST_F(MemoTest, ChangingTheLinesRepaints) {
    auto* memo = new TMemo(form);
    memo->SetBounds(10, 10, 180, 40);
    memo->SetParent(form);
    ShowForm();
    EXPECT_EQ(InkColumns(12, 25, kBlack).first, -1);
    // The test requests no repaint itself, so the new text can show up only if the change to the
    // lines causes one.
    memo->Lines()->Add("now");
    Pump();
    EXPECT_GE(InkColumns(12, 25, kBlack).first, 0);
    memo->Lines()->Clear();
    Pump();
    EXPECT_EQ(InkColumns(12, 25, kBlack).first, -1);
}

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class MemoLinesSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(MemoLinesSplit, SplitsAtEveryLineEnd) {
    TMemoLines lines;
    int changes = 0;
    lines.OnChange = [&] { ++changes; };
    lines.SetText(GetParam().text);
    std::vector<std::string> got;
    for (int i = 0; i < lines.Count(); ++i) got.push_back(lines.Strings(i));
    EXPECT_EQ(got, GetParam().lines);
    // Setting empty text on an empty list changes nothing and must not notify; for the other cases
    // the whole text counts as one change, however many lines it has.
    EXPECT_EQ(changes, GetParam().lines.empty() ? 0 : 1);
    lines.SetText(GetParam().text);  // the same lines again: no change
    EXPECT_EQ(changes, GetParam().lines.empty() ? 0 : 1);
}

// CR LF counts as one line end. A line end at the very end of the text adds no empty line, so
// "a\r\nb\r\n" gives two lines, but empty lines before other text are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoLinesSplit,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"One", "one", {"one"}},
                      SplitCase{"Lf", "a\nb", {"a", "b"}}, SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"Cr", "a\rb", {"a", "b"}}, SplitCase{"EmptyLines", "\n\nx", {"", "", "x"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

struct BevelCase {
    const char* name;
    TBevelShape shape;
    TBevelStyle style;
    std::vector<std::pair<TPoint, std::uint32_t>> pixels;  // relative to the bevel at (20, 20), 40 x 30
};

void PrintTo(const BevelCase& c, std::ostream* os) { *os << c.name; }

// Takes the form from SurfaceTest and adds the case parameter; SurfaceTest already brings the test
// base class, so only the parameter interface is mixed in.
class BevelPaint : public SurfaceTest, public ::testing::WithParamInterface<BevelCase> {};

TEST_P(BevelPaint, DrawsItsShapeAndLeavesTheRestToTheParent) {
    auto* bevel = new TBevel(form);
    bevel->SetBounds(20, 20, 40, 30);
    bevel->SetParent(form);
    bevel->SetShape(GetParam().shape);
    bevel->SetStyle(GetParam().style);
    ShowForm();
    for (const auto& [at, color] : GetParam().pixels)
        EXPECT_EQ(Pixel(20 + at.X, 20 + at.Y), color) << at.X << "," << at.Y;
    // This is offset (20, 15), the centre of the bevel. The two points after it lie just outside
    // opposite corners: the last pixel inside is (59, 49).
    EXPECT_EQ(Pixel(40, 35), kTeal);  // the middle is never painted
    EXPECT_EQ(Pixel(19, 19), kTeal);
    EXPECT_EQ(Pixel(60, 50), kTeal);
}

// A lowered box has shadow at the top and left and highlight at the bottom and right; raised swaps
// them. A frame is two such outlines, one pixel apart with opposite colours, so a diagonal from
// the top-left corner meets shadow, highlight, then the parent. Lines are two pixels thick and lie
// against their side: with a height of 30 the bottom line uses rows 28 and 29. The spacer leaves
// the parent's colour even at its corners.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BevelPaint,
    ::testing::Values(
        BevelCase{"LoweredBox",
                  bsBox,
                  bsLowered,
                  {{{0, 0}, kShadow},
                   {{39, 0}, kHighlight},
                   {{0, 29}, kHighlight},
                   {{39, 29}, kHighlight},
                   {{0, 15}, kShadow},
                   {{1, 1}, kTeal}}},
        BevelCase{"RaisedBox",
                  bsBox,
                  bsRaised,
                  {{{0, 0}, kHighlight}, {{20, 0}, kHighlight}, {{39, 15}, kShadow}, {{20, 29}, kShadow}}},
        BevelCase{"LoweredFrame",
                  bsFrame,
                  bsLowered,
                  {{{0, 0}, kShadow},
                   {{1, 1}, kHighlight},
                   {{38, 28}, kShadow},
                   {{39, 29}, kHighlight},
                   {{2, 2}, kTeal}}},
        BevelCase{
            "TopLine", bsTopLine, bsLowered, {{{5, 0}, kShadow}, {{5, 1}, kHighlight}, {{5, 2}, kTeal}}},
        BevelCase{"BottomLine",
                  bsBottomLine,
                  bsLowered,
                  {{{5, 28}, kShadow}, {{5, 29}, kHighlight}, {{5, 27}, kTeal}}},
        BevelCase{
            "LeftLine", bsLeftLine, bsRaised, {{{0, 5}, kHighlight}, {{1, 5}, kShadow}, {{2, 5}, kTeal}}},
        BevelCase{"RightLine", bsRightLine, bsLowered, {{{38, 5}, kShadow}, {{39, 5}, kHighlight}}},
        BevelCase{"Spacer", bsSpacer, bsLowered, {{{0, 0}, kTeal}, {{39, 29}, kTeal}}}),
    [](const ::testing::TestParamInfo<BevelCase>& info) { return std::string(info.param.name); });

}  // namespace

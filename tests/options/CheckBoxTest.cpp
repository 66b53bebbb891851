// TCheckBox: the classic square and check mark, greyed and pressed looks, the focus frame, and
// which input changes it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/vcl/StdCtrls.h"
#include "tests/support/ToolkitFixture.h"

namespace {

using quorvel::backend::MouseButton;

// Tests a check box by the pixels it paints and by how its checked state and click count answer
// simulated input. The shared fixture shows a form with two boxes; a test then changes a box or
// drives display(), pumps where painting must catch up, and reads the form's framebuffer. Because
// the form sits at the screen's origin, mouse positions and pixel positions use the same numbers.
// A table of inputs reuses that fixture, while the caption cases at the end call
// PrintableCaption() directly and need no form.
constexpr std::uint32_t kShadow = quorvel::testing::kEdgeShadow;
constexpr std::uint32_t kHighlight = quorvel::testing::kEdgeHighlight;
constexpr std::uint32_t kDarkShadow = quorvel::testing::kEdgeDarkShadow;
constexpr std::uint32_t kLight = quorvel::testing::kEdgeLight;
constexpr std::uint32_t kFace = 0xC0C0C0;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
// The face colour with each channel inverted: 0xFF - 0xC0 = 0x3F. The dotted focus frame is
// recognised by it.
constexpr std::uint32_t kInvertedFace = 0x3F3F3F;

// A silver form at the screen's top-left corner with one box at (10, 10) and a second one below
// it to take the focus away; the square of the first box spans (10, 12) to (22, 24).
class CheckBoxTest : public quorvel::testing::ToolkitTest {
protected:
    // The first box is created before the second, and the keyboard cases rely on it holding the
    // focus once the form is shown, since they send keys without calling SetFocus().
    void SetUp() override {
        ToolkitTest::SetUp();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 200, 60);
        form->SetColor(clSilver);
        form->Font()->SetName(quorvel::testing::kTestFontName);
        box = new TCheckBox(form);
        box->SetBounds(10, 10, 120, 17);
        box->SetParent(form);
        box->SetCaption("Abc");
        box->OnClick = [this](TObject*) { ++clicks; };
        other = new TCheckBox(form);
        other->SetBounds(10, 35, 120, 17);
        other->SetParent(form);
        form->Show();
        Pump();
    }
    // The form owns both boxes, so deleting it frees them too. It has to go before the base class
    // takes the toolkit down.
    void TearDown() override {
        delete form;
        ToolkitTest::TearDown();
    }
    // The framebuffer is stored row by row, so (10, 12) on the 200-pixel-wide form is index 12 *
    // 200 + 10 = 2410. There is no range check; callers must stay inside the form.
    std::uint32_t Pixel(int x, int y) const {
        return form->Framebuffer()[static_cast<std::size_t>(y * form->Width() + x)];
    }
    // How many pixels of row y, from x0 up to x1, have this colour.
    int CountInRow(int y, int x0, int x1, std::uint32_t color) const {
        int count = 0;
        // The comparison adds 1 or 0; column x1 itself is not counted.
        for (int x = x0; x < x1; ++x) count += Pixel(x, y) == color;
        return count;
    }
    // Moves the clock past the double-click time, so the next press starts afresh.
    void Pause() { display().advance(600); }

    TForm* form = nullptr;
    TCheckBox* box = nullptr;
    TCheckBox* other = nullptr;
    // Counts OnClick of the first box; the second box has no handler.
    int clicks = 0;
};

TEST_F(CheckBoxTest, DrawsASunkenWhiteSquareWithTheCaptionToItsRight) {
    // Takes the focus off the first box, so that its dotted frame is not in the picture.
    other->SetFocus();
    Pump();
    EXPECT_EQ(Pixel(10, 12), kShadow);             // outer edge, top-left
    EXPECT_EQ(Pixel(22, 12), kHighlight);          // outer edge, right
    EXPECT_EQ(Pixel(10, 24), kHighlight);          // outer edge, bottom
    EXPECT_EQ(Pixel(11, 13), kDarkShadow);         // inner edge, top-left
    EXPECT_EQ(Pixel(21, 23), kLight);              // inner edge, bottom-right
    EXPECT_EQ(Pixel(16, 18), kWhite);              // the face
    EXPECT_EQ(Pixel(10, 11), kFace);               // above the square: the parent's colour
    // The square is 13 pixels wide and its two edges take two pixels on each side, which leaves
    // columns 12 to 20 for the face.
    EXPECT_EQ(CountInRow(18, 12, 21, kBlack), 0);  // no check mark
    // The caption starts four pixels right of the square, in black.
    int firstInk = -1;
    // Scans column by column over the box's 17 rows and stops after the first column with black in
    // it. If there is no ink, firstInk stays -1 and the lower bound below fails.
    for (int x = 23; x < 60 && firstInk < 0; ++x) {
        for (int y = 10; y < 27; ++y) {
            if (Pixel(x, y) == kBlack) firstInk = x;
        }
    }
    // The square ends at column 22 and the gap fills 23 to 26, so text starts at 27. Two more
    // columns are allowed for blank space at the left of the first glyph.
    EXPECT_GE(firstInk, 27);
    EXPECT_LE(firstInk, 29);
}

TEST_F(CheckBoxTest, TheCheckMarkIsSevenColumnsThreePixelsTall) {
    box->SetChecked(true);
    Pump();
    // (column, top row) of each stroke, relative to the square.
    const int tops[7] = {5, 6, 7, 6, 5, 4, 3};
    for (int i = 0; i < 7; ++i) {
        // For i = 2 this gives x = 15 and top = 12 + 7 = 19: rows 19 to 21 must be black, and rows
        // 18 and 22 white. Checking both neighbours pins the stroke to exactly three pixels.
        const int x = 13 + i;
        const int top = 12 + tops[i];
        EXPECT_EQ(Pixel(x, top - 1), kWhite) << "column " << i;
        for (int y = top; y < top + 3; ++y) EXPECT_EQ(Pixel(x, y), kBlack) << "column " << i << " row " << y;
        EXPECT_EQ(Pixel(x, top + 3), kWhite) << "column " << i;
    }
    // The mark fills columns 13 to 19, so the face keeps one clear column on either side, 12 and
    // 20.
    EXPECT_EQ(Pixel(12, 18), kWhite);
    EXPECT_EQ(Pixel(20, 16), kWhite);
}

TEST_F(CheckBoxTest, ADisabledBoxIsGreyedAndEmbossed) {
    box->SetChecked(true);
    box->SetEnabled(false);
    Pump();
    EXPECT_EQ(Pixel(12, 14), kFace);    // the face takes the button colour
    // The top of the mark's first stroke: column 13, row 12 + 5 = 17.
    EXPECT_EQ(Pixel(13, 17), kShadow);  // the check mark turns grey
    EXPECT_EQ(CountInRow(17, 12, 21, kBlack), 0);
    int light = 0;
    int dark = 0;
    for (int y = 10; y < 27; ++y) {
        // Counting starts at column 27 because the square's own edges use the same highlight and
        // shadow colours and would satisfy the check without any embossed text.
        light += CountInRow(y, 27, 60, kHighlight);
        dark += CountInRow(y, 27, 60, kShadow);
        EXPECT_EQ(CountInRow(y, 27, 60, kBlack), 0);
    }
    EXPECT_GT(light, 0);
    EXPECT_GT(dark, 0);
}

TEST_F(CheckBoxTest, TheFocusedBoxShowsADottedFrameAroundItsCaption) {
    other->SetFocus();
    Pump();
    EXPECT_EQ(CountInRow(11, 23, 60, kInvertedFace), 0);
    box->SetFocus();
    Pump();
    // The pixel counts below mean nothing without the focus, so the test stops here if it was not
    // given.
    ASSERT_TRUE(box->Focused());
    TBitmap measure;
    measure.Canvas()->Font()->SetName(quorvel::testing::kTestFontName);
    // Measured with the form's font instead of written as a number, so the expected frame follows
    // the real text width.
    const int textWidth = measure.Canvas()->TextWidth("Abc");
    // Every other pixel of the frame's top edge is inverted, from one pixel left of the text to
    // one pixel right of it; nothing beyond.
    const int frameRight = 27 + textWidth + 1;
    const int dots = CountInRow(11, 26, frameRight, kInvertedFace);
    // With a text width of 20, frameRight is 48 and the frame covers columns 26 to 47; the odd
    // ones, 27 to 47, make 11 = 22 / 2. For an odd width the division rounds down, which is right
    // because the first column, 26, is even.
    EXPECT_EQ(dots, (frameRight - 26) / 2);  // the odd columns of row 11
    EXPECT_EQ(CountInRow(11, 23, 26, kInvertedFace), 0);
    EXPECT_EQ(CountInRow(11, frameRight, 130, kInvertedFace), 0);
    EXPECT_NE(Pixel(26, 11), Pixel(27, 11));
}

TEST_F(CheckBoxTest, HoldingTheLeftButtonShowsThePressedFace) {
    // (19, 21) is on the face, clear of the check mark.
    display().mouseMove(16, 18);
    display().mousePress(MouseButton::Left);
    Pump();
    EXPECT_EQ(Pixel(19, 21), kFace);
    // Pressing changes just the look; the state flips at the release, and only if the pointer is
    // over the box then.
    EXPECT_FALSE(box->Checked());
    display().mouseMove(150, 18);  // off the box: the face comes back
    Pump();
    EXPECT_EQ(Pixel(19, 21), kWhite);
    // The button is still held, so coming back shows the pressed face again without a new press.
    display().mouseMove(16, 18);
    Pump();
    EXPECT_EQ(Pixel(19, 21), kFace);
    display().mouseRelease(MouseButton::Left);
    Pump();
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(Pixel(19, 21), kWhite);
}

struct InputCase {
    const char* name;
    bool enabled;
    // The generic lambdas in the table each have their own type; std::function gives them a common
    // one.
    std::function<void(quorvel::backend::headless::HeadlessBackend&)> act;
    bool checkedAfter;
    int clicksAfter;
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class CheckBoxInput : public CheckBoxTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(CheckBoxInput, ChangesTheBoxOnlyWhenItShould) {
    box->SetEnabled(GetParam().enabled);
    Pump();
    GetParam().act(display());
    RunFor(300);  // the second click of a double click comes 100 ms after the first
    // The state alone cannot tell two toggles from none: TwoClicksFarApart and RightClick both end
    // unchecked, with 2 clicks and 0.
    EXPECT_EQ(box->Checked(), GetParam().checkedAfter);
    EXPECT_EQ(clicks, GetParam().clicksAfter);
}

// The last argument turns each name into part of the test's name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckBoxInput,
    ::testing::Values(
        InputCase{"LeftClickOnTheSquare", true, [](auto& d) { d.click(16, 18); }, true, 1},
        InputCase{"LeftClickOnTheCaption", true, [](auto& d) { d.click(100, 18); }, true, 1},
        InputCase{"RightClick", true, [](auto& d) { d.click(16, 18, MouseButton::Right); }, false, 0},
        InputCase{"PressOnTheBoxReleaseOffIt", true,
                  [](auto& d) {
                      d.mouseMove(16, 18);
                      d.mousePress(MouseButton::Left);
                      // The box ends before x = 130, so 150 is outside it and the release must not
                      // toggle.
                      d.mouseMove(150, 18);
                      d.mouseRelease(MouseButton::Left);
                  },
                  false, 0},
        InputCase{"TwoClicksFarApart", true,
                  [](auto& d) {
                      d.click(16, 18);
                      d.advance(600);
                      d.click(16, 18);
                  },
                  false, 2},
        InputCase{"DoubleClickTogglesTwice", true, [](auto& d) { d.doubleClick(16, 18); }, false, 2},
        InputCase{"SpaceWithTheFocus", true,
                  [](auto& d) {
                      d.keyDown(VK_SPACE);
                      d.keyUp(VK_SPACE);
                  },
                  true, 1},
        InputCase{"OtherKeysWithTheFocus", true,
                  [](auto& d) {
                      d.keyDown(VK_RETURN);
                      d.keyDown('A');
                  },
                  false, 0},
        InputCase{"DisabledLeftClick", false, [](auto& d) { d.click(16, 18); }, false, 0},
        InputCase{"DisabledDoubleClick", false, [](auto& d) { d.doubleClick(16, 18); }, false, 0}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST_F(CheckBoxTest, SpaceTogglesOnlyTheFocusedBox) {
    other->SetFocus();
    Pump();
    // No key-up follows, so the toggle has to come from the key press itself, unlike the mouse,
    // which acts on release.
    display().keyDown(VK_SPACE);
    Pump();
    EXPECT_TRUE(other->Checked());
    EXPECT_FALSE(box->Checked());
}

TEST_F(CheckBoxTest, AClickGivesTheBoxTheFocus) {
    // Without this the box could already hold the focus and the check would prove nothing.
    other->SetFocus();
    display().click(16, 18);
    Pump();
    EXPECT_EQ(form->ActiveControl(), box);
}

TEST_F(CheckBoxTest, SettingCheckedFiresOnClickOnlyOnAChange) {
    // The box starts unchecked, so this assigns the value it already has and must not fire.
    box->SetChecked(false);
    EXPECT_EQ(clicks, 0);
    box->SetChecked(true);
    box->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(box->Checked());
}

struct PrintableCase {
    const char* name;
    std::string caption;
    std::string shown;
};

void PrintTo(const PrintableCase& c, std::ostream* os) { *os << c.name; }

class PrintableCaptionTest : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableCaptionTest, ReplacesWhatCannotBeShown) {
    EXPECT_EQ(PrintableCaption(GetParam().caption), GetParam().shown);
}

const std::string kReplacement = "\xEF\xBF\xBD";
const std::string kAccented = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";

// A single & is dropped and a doubled one becomes one &. A broken multi-byte sequence collapses
// into one replacement mark, whereas two unrelated bad bytes give two; a good character after the
// break is kept. In C0Controls the literal is split after \x07 because a hex escape would
// otherwise swallow the following b as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintableCaptionTest,
    ::testing::Values(PrintableCase{"Plain", "C:[SYSTEM]", "C:[SYSTEM]"},
                      PrintableCase{"Accents", kAccented, kAccented},
                      PrintableCase{"Ampersands", "R&&D &x", "R&D x"},
                      PrintableCase{"C0Controls",
                                    "a\x07"
                                    "b\tc\nd",
                                    "a" + kReplacement + "b" + kReplacement + "c" + kReplacement + "d"},
                      PrintableCase{"Delete", "a\x7F", "a" + kReplacement},
                      PrintableCase{"C1Control", "a\xC2\x85z", "a" + kReplacement + "z"},
                      PrintableCase{"LoneBytes", "\xFF\xFE", kReplacement + kReplacement},
                      PrintableCase{"StrayContinuation", "\x80z", kReplacement + "z"},
                      PrintableCase{"CutOffAtTheEnd", "ab\xE2\x82", "ab" + kReplacement},
                      PrintableCase{"CutOffByASpace", "\xE2\x82 z", kReplacement + " z"},
                      PrintableCase{"Overlong", "\xC0\xAF", kReplacement},
                      PrintableCase{"Surrogate", "\xED\xA0\x80", kReplacement},
                      PrintableCase{"BeyondUnicode", "\xF4\x90\x80\x80", kReplacement}),
    [](const ::testing::TestParamInfo<PrintableCase>& info) { return std::string(info.param.name); });

}  // namespace

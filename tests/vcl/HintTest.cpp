// Tips of controls: they appear once the pointer rests on a control, beside the pointer and inside
// the monitor, follow the control's text while up, and go when the pointer leaves, on a press and
// when the form hides.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/forms/HintWindow.h"
#include "platform/vcl/forms/TipPicture.h"
#include "tests/backend/RectPrinter.h"
#include "tests/support/ToolkitFixture.h"

namespace {

using quorvel::backend::Rect;
using quorvel::backend::WindowKind;
using quorvel::backend::headless::HeadlessWindow;

// ---- where a tip goes ----

struct PlacementCase {
    const char* name;
    TPoint pointer;
    TRect workArea;
    TPoint expected;  // top-left corner of a 120 x 40 tip
};

class TipPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(TipPlacementTest, BelowThePointerInsideTheWorkAreaNeverUnderThePointer) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(quorvel::forms::TipPlacement(c.pointer, TPoint{120, 40}, c.workArea), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TipPlacementTest,
    ::testing::Values(PlacementCase{"Middle", {300, 200}, {0, 0, 800, 600}, {300, 220}},
                      PlacementCase{"RightEdge", {750, 200}, {0, 0, 800, 600}, {680, 220}},
                      PlacementCase{"BottomEdgeGoesAbove", {300, 570}, {0, 0, 800, 600}, {300, 526}},
                      PlacementCase{"BottomRightCorner", {790, 590}, {0, 0, 800, 600}, {680, 546}},
                      PlacementCase{"SecondMonitor", {810, 100}, {800, 0, 1824, 600}, {810, 120}},
                      PlacementCase{"BelowAPanelAtTheTop", {5, 5}, {0, 30, 800, 600}, {5, 30}},
                      PlacementCase{"AbovePanelAtTheBottom", {400, 540}, {0, 0, 800, 560}, {400, 496}}),
    [](const ::testing::TestParamInfo<PlacementCase>& c) { return std::string(c.param.name); });

// ---- tips on a form ----

// A form at (100, 100) on an 800 x 600 screen: a panel with a tip at (10, 10) 40 x 20 (screen 110
// to 150, 110 to 130), a second one with a tip at (60, 10), and a panel without one at (120, 10).
class HintTest : public quorvel::testing::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        display().setScreenSize({800, 600});
        form = new TForm(nullptr);
        form->SetBounds(100, 100, 200, 100);
        tipped = NewPanel(10, "first\nsecond line");
        other = NewPanel(60, "other");
        plain = NewPanel(120, "");
        plain->ShowHint = false;
        tipped->OnShowHint = [this](TObject*) { ++showHints; };
        form->Show();
        Pump();
    }
    void TearDown() override {
        delete form;
        ToolkitTest::TearDown();
    }
    TPanel* NewPanel(int left, const std::string& hint) {
        auto* panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(left, 10, 40, 20);
        panel->SetHint(hint);
        panel->ShowHint = true;
        return panel;
    }
    // The tip's window, when one is shown.
    std::optional<HeadlessWindow> Tip() {
        std::optional<HeadlessWindow> tip;
        for (const auto id : display().windowIds()) {
            const HeadlessWindow& w = display().window(id);
            if (w.kind == WindowKind::Popup && w.visible) {
                EXPECT_FALSE(tip.has_value()) << "two tips at once";
                tip = w;
            }
        }
        return tip;
    }
    // Rests the pointer at (x, y) for the tip delay and a little more.
    void Rest(int x, int y) {
        display().mouseMove(x, y);
        RunFor(550);
    }
    static std::vector<std::uint32_t> Drawn(const std::string& text) {
        TBitmap picture;
        quorvel::forms::DrawTip(picture, text);
        return picture.Pixels();
    }

    TForm* form = nullptr;
    TPanel* tipped = nullptr;
    TPanel* other = nullptr;
    TPanel* plain = nullptr;
    int showHints = 0;
};

TEST_F(HintTest, TheTipAppearsAfterThePauseBelowThePointerDrawnLikeTheTraysTip) {
    display().mouseMove(120, 120);
    RunFor(450);  // the pause: no tip yet
    EXPECT_FALSE(Tip().has_value());
    EXPECT_EQ(showHints, 0);
    RunFor(100);
    const std::optional<HeadlessWindow> tip = Tip();
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(showHints, 1);
    EXPECT_FALSE(tip->takesFocus);
    const TPoint size = quorvel::forms::TipExtent("first\nsecond line");
    EXPECT_EQ(tip->bounds, (Rect{120, 140, 120 + size.X, 140 + size.Y}));
    EXPECT_EQ(tip->framebuffer, Drawn("first\nsecond line"));
    EXPECT_EQ(Application->HintControl(), tipped);
    EXPECT_TRUE(tipped->HintShowing());
    // Two lines: taller than the one-line tip of the tray, as wide as the wider line.
    EXPECT_GT(size.Y, quorvel::forms::TipExtent("first").Y);
    EXPECT_EQ(size.X, quorvel::forms::TipExtent("second line").X);
}

TEST_F(HintTest, ControlsWithoutATipShowNone) {
    Rest(140 + 100, 120);
    RunFor(2000);
    EXPECT_FALSE(Tip().has_value());
}

TEST_F(HintTest, NearTheScreensCornerTheTipStaysOnTheScreenAndOffThePointer) {
    form->SetBounds(750, 570, 50, 30);
    tipped->SetBounds(0, 0, 50, 30);
    Pump();
    Rest(790, 590);
    const std::optional<HeadlessWindow> tip = Tip();
    ASSERT_TRUE(tip.has_value());
    EXPECT_GE(tip->bounds.left, 0);
    EXPECT_LE(tip->bounds.right, 800);
    EXPECT_EQ(tip->bounds.bottom, 590 - quorvel::forms::kTipRise);
}

struct EndCase {
    const char* name;
    std::function<void(quorvel::backend::headless::HeadlessBackend&, TForm&)> action;
};

class HintEndTest : public HintTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HintEndTest, TheTipGoesAtOnceAndStaysAway) {
    Rest(120, 120);
    ASSERT_TRUE(Tip().has_value());
    GetParam().action(display(), *form);
    RunFor(100);
    EXPECT_FALSE(Tip().has_value());
    EXPECT_EQ(Application->HintControl(), nullptr);
    RunFor(2000);  // a window in which the tip must not come back
    EXPECT_FALSE(Tip().has_value());
    EXPECT_EQ(showHints, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HintEndTest,
    ::testing::Values(
        EndCase{"PointerToAControlWithoutATip", [](auto& d, TForm&) { d.mouseMove(230, 120); }},
        EndCase{"PointerOntoTheFormItself", [](auto& d, TForm&) { d.mouseMove(120, 160); }},
        // The form hears nothing of this move: the tip notices by itself.
        EndCase{"PointerOffTheWindow", [](auto& d, TForm&) { d.mouseMove(500, 500); }},
        EndCase{"LeftClick", [](auto& d, TForm&) { d.click(120, 120); }},
        EndCase{"RightPress", [](auto& d, TForm&) { d.mousePress(quorvel::backend::MouseButton::Right); }},
        EndCase{"FormHides", [](auto&, TForm& f) { f.Hide(); }},
        EndCase{"WindowHidesWithoutTheMark", [](auto&, TForm& f) { ShowWindow(f.Handle(), SW_HIDE); }}),
    [](const ::testing::TestParamInfo<EndCase>& c) { return std::string(c.param.name); });

TEST_F(HintTest, AfterAClickTheTipComesBackOnlyOnceThePointerHasLeftAndReturned) {
    Rest(120, 120);
    display().click(120, 120);
    RunFor(1000);
    display().mouseMove(125, 122);  // moves on the same control do not bring it back
    RunFor(1000);
    EXPECT_FALSE(Tip().has_value());
    display().mouseMove(230, 120);
    RunFor(100);
    Rest(121, 121);
    EXPECT_TRUE(Tip().has_value());
    EXPECT_EQ(showHints, 2);
}

TEST_F(HintTest, ANewTextShowsAtOnceInTheTipThatIsUp) {
    Rest(120, 120);
    const int windows = static_cast<int>(display().windowIds().size());
    tipped->SetHint("a much longer first line\nsecond\nthird");
    const std::optional<HeadlessWindow> tip = Tip();
    ASSERT_TRUE(tip.has_value());
    const TPoint size = quorvel::forms::TipExtent("a much longer first line\nsecond\nthird");
    EXPECT_EQ(tip->bounds, (Rect{120, 140, 120 + size.X, 140 + size.Y}));
    EXPECT_EQ(tip->framebuffer, Drawn("a much longer first line\nsecond\nthird"));
    EXPECT_EQ(static_cast<int>(display().windowIds().size()), windows);
    // Another control's text does not touch it.
    other->SetHint("elsewhere");
    EXPECT_EQ(Tip()->framebuffer, Drawn("a much longer first line\nsecond\nthird"));
}

TEST_F(HintTest, FromOneTipToTheNextTheShortPauseApplies) {
    Rest(120, 120);
    display().mouseMove(170, 120);
    RunFor(30);  // within the short pause: neither tip
    EXPECT_FALSE(Tip().has_value());
    RunFor(40);
    const std::optional<HeadlessWindow> tip = Tip();
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(tip->framebuffer, Drawn("other"));
}

TEST_F(HintTest, AControlThatGoesTakesItsTipWithIt) {
    Rest(120, 120);
    delete tipped;
    tipped = nullptr;
    Pump();
    EXPECT_FALSE(Tip().has_value());
    RunFor(500);
    EXPECT_FALSE(Tip().has_value());
}

}  // namespace

// The main window's layout: its size in both display modes with and without the title row, the
// double-click that toggles the row, the gauges' places, and the title bar's parts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "GaugesMy/GaugesMy.h"
#include "tests/main/MainWindowFixture.h"

namespace quorvel::testing {
namespace {

using Layout = MainWindowTest;

constexpr const char* kAllShown = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kNoneShown = "    ";

struct HeightCase {
    const char* name;
    const char* mask;
    int shown;
    int showProcents;
    int showTitle;
    int width;
    int layoutHeight;  // before ApplyTitleVisibility
    int height;
    int toggledHeight;  // after one double-click
};

void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }

class LayoutHeights : public MainWindowTest, public ::testing::WithParamInterface<HeightCase> {};

// b x 22 + 49 (full) or + 30 (compact) whatever the title row; a double-click then changes the
// height by the row's height, 44 or 25, and a second one undoes it.
TEST_P(LayoutHeights, InBothModesAndTitleStatesAndADoubleClickToggles) {
    const HeightCase& c = GetParam();
    StoreSettings(c.mask, c.showTitle, c.showProcents);
    Start();
    const int titleRow = c.showProcents ? 44 : 25;
    EXPECT_EQ(Form().LayoutHeight, c.layoutHeight);
    EXPECT_EQ(Form().Width(), c.width);
    EXPECT_EQ(Form().Height(), c.height);
    EXPECT_EQ(Form().Panel11->Visible(), c.showTitle == 1);
    EXPECT_EQ(Form().Osnova->Height(), c.height - (c.showTitle ? titleRow : 0));
    EXPECT_EQ(MainWindow().bounds.height(), c.height);

    // On a gauge if there is one, else on the gauge panel.
    const TControl& surface = c.shown ? static_cast<const TControl&>(*Form().Gauges[0]) : *Form().Osnova;
    const quorvel::backend::Point at = OnScreen(surface, 10, 2);
    display().doubleClick(at.x, at.y);
    RunFor(200);
    EXPECT_EQ(Form().Height(), c.toggledHeight);
    EXPECT_EQ(Form().Panel11->Visible(), c.showTitle == 0);
    EXPECT_EQ(TitleHidden, c.showTitle == 1);
    // The window does not move; only its bottom edge does.
    EXPECT_EQ(MainWindow().bounds.top, 107);
    Pause();
    const quorvel::backend::Point again = OnScreen(surface, 10, 2);
    display().doubleClick(again.x, again.y);
    RunFor(200);
    EXPECT_EQ(Form().Height(), c.height);
    EXPECT_EQ(Form().Panel11->Visible(), c.showTitle == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Layout, LayoutHeights,
    ::testing::Values(HeightCase{"FourGaugesFullWithTitle", kAllShown, 4, 1, 1, 140, 93, 137, 93},
                      HeightCase{"FourGaugesFullTitleHidden", kAllShown, 4, 1, 0, 140, 181, 137, 181},
                      HeightCase{"FourGaugesCompactWithTitle", kAllShown, 4, 0, 1, 106, 93, 118, 93},
                      HeightCase{"FourGaugesCompactTitleHidden", kAllShown, 4, 0, 0, 106, 143, 118, 143},
                      HeightCase{"NoGaugeFullWithTitle", kNoneShown, 0, 1, 1, 140, 5, 49, 5},
                      HeightCase{"NoGaugeCompactTitleHidden", kNoneShown, 0, 0, 0, 106, 55, 30, 55}),
    [](const ::testing::TestParamInfo<HeightCase>& param_info) {
        return std::string(param_info.param.name);
    });

// Hidden slots leave no gap; slot 2 is present but hidden.
TEST_F(Layout, ShownGaugesStackWithoutGaps) {
    StoreSettings("@A CDEFGHIJKLMNOPQRSTUVWXYZ", 1, 1);
    Start();
    EXPECT_FALSE(Form().Gauges[2]->Visible());
    for (const auto& [slot, top] : {std::pair{0, 3}, std::pair{1, 25}, std::pair{3, 47}}) {
        SCOPED_TRACE(slot);
        const TGauge& gauge = *Form().Gauges[slot];
        EXPECT_TRUE(gauge.Visible());
        EXPECT_EQ(gauge.Parent(), Form().Osnova);
        EXPECT_EQ(gauge.BoundsRect(), Bounds(5, top, 130, 20));
        EXPECT_EQ(gauge.MaxValue(), 100);
        EXPECT_EQ(gauge.BackColor(), clBlack);
        EXPECT_TRUE(gauge.ShowProc());
    }
    EXPECT_EQ(Form().Height(), 115);
}

struct TitleBarCase {
    const char* name;
    int showProcents;
    const char* title;
    int titleWidth;
    int hideLeft;
    int closeLeft;
    int subtitleHeight;
    int gaugeWidth;
};

void PrintTo(const TitleBarCase& c, std::ostream* os) { *os << c.name; }

class TitleBar : public MainWindowTest, public ::testing::WithParamInterface<TitleBarCase> {};

TEST_P(TitleBar, PlacesItsPartsForTheMode) {
    const TitleBarCase& c = GetParam();
    StoreSettings(kAllShown, 1, c.showProcents);
    Start();
    EXPECT_EQ(Form().Panel4->BoundsRect(), Bounds(1, 1, 24, 23));
    EXPECT_EQ(Form().Panel2->BoundsRect(), Bounds(25, 1, c.titleWidth, 23));
    EXPECT_EQ(Form().Panel6->BoundsRect(), Bounds(c.hideLeft, 1, 26, 23));
    EXPECT_EQ(Form().Panel3->BoundsRect(), Bounds(c.closeLeft, 1, 21, 23));
    EXPECT_EQ(Form().Panel2->Caption(), c.title);
    EXPECT_EQ(Form().Panel1->Height(), c.subtitleHeight);
    EXPECT_EQ(Form().Gauges[0]->Width(), c.gaugeWidth);
    EXPECT_EQ(Form().Gauges[0]->ShowProc(), c.showProcents == 1);
}

INSTANTIATE_TEST_SUITE_P(Layout, TitleBar,
                         ::testing::Values(TitleBarCase{"Full", 1, "Quorvel", 67, 92, 118, 19, 130},
                                           TitleBarCase{"Compact", 0, "rUXo", 33, 58, 84, 0, 96}),
                         [](const ::testing::TestParamInfo<TitleBarCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

// Full mode puts the author line back at every layout, whatever the ticker showed; compact mode
// leaves the (invisible) line alone.
TEST_F(Layout, EveryFullLayoutPutsTheAuthorLineBack) {
    Start();
    Form().Panel1->SetCaption("E-Mail:");
    Form().ArrangeItems();
    EXPECT_EQ(Form().Panel1->Caption(), "by Orvanek");

    CompactMode = true;
    Form().Panel1->SetCaption("E-Mail:");
    Form().ArrangeItems();
    EXPECT_EQ(Form().Panel1->Caption(), "E-Mail:");
}

// What the user sees: green window and title, silver buttons, black gauge tracks.
TEST_F(Layout, LooksGreenWithSilverButtons) {
    Start();
    auto pixel = [&](const TControl& control, int x, int y) {
        const quorvel::backend::Point p = OnScreen(control, x, y);
        return display().pixel(WindowIdOf(Form()), p.x - 349, p.y - 107);
    };
    EXPECT_EQ(pixel(*Form().Panel2, 4, 4), 0x008000u);
    EXPECT_EQ(pixel(*Form().Panel1, 2, 2), 0x008000u);
    EXPECT_EQ(pixel(*Form().Panel4, 3, 3), 0xC0C0C0u);
    EXPECT_EQ(pixel(*Form().Panel6, 3, 3), 0xC0C0C0u);
    EXPECT_EQ(pixel(*Form().Panel3, 3, 3), 0xC0C0C0u);
    EXPECT_EQ(pixel(*Form().Osnova, 2, 1), 0x008000u);
    EXPECT_EQ(pixel(*Form().Gauges[3], Form().Gauges[3]->Width() - 3, 10), 0x000000u);
}

}  // namespace
}  // namespace quorvel::testing

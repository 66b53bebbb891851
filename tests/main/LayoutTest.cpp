// The main window's layout: its size in both display modes with and without the title row, the
// double-click that toggles the row, the gauges' places, and the title bar's parts.
#include <gtest/gtest.h>

#include "GaugesMy/GaugesMy.h"
#include "tests/main/MainWindowFixture.h"

namespace quorvel::testing {
namespace {

using Layout = MainWindowTest;

constexpr const char* kAllShown = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kNoneShown = "    ";

struct HeightCase {
    const char* mask;
    int shown;
    int showProcents;
    int showTitle;
    int width;
    int layoutHeight;  // before ApplyTitleVisibility
    int height;
    int toggledHeight;  // after one double-click
};

// b x 22 + 49 (full) or + 30 (compact) whatever the title row; a double-click then changes the
// height by the row's height, 44 or 25, and a second one undoes it.
TEST_F(Layout, HeightsInBothModesAndTitleStatesAndDoubleClickToggles) {
    const HeightCase cases[] = {
        {kAllShown, 4, 1, 1, 140, 4 * 22 + 5, FullHeight(4), 4 * 22 + 5},
        {kAllShown, 4, 1, 0, 140, 4 * 22 + 93, FullHeight(4), 4 * 22 + 93},
        {kAllShown, 4, 0, 1, 106, 4 * 22 + 5, CompactHeight(4), 4 * 22 + 5},
        {kAllShown, 4, 0, 0, 106, 4 * 22 + 55, CompactHeight(4), 4 * 22 + 55},
        {kNoneShown, 0, 1, 1, 140, 5, 49, 5},
        {kNoneShown, 0, 0, 0, 106, 55, 30, 55},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mask << " procents " << c.showProcents << " title " << c.showTitle);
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
        const backend::Point at = OnScreen(surface, 10, 2);
        display().doubleClick(at.x, at.y);
        RunFor(200);
        EXPECT_EQ(Form().Height(), c.toggledHeight);
        EXPECT_EQ(Form().Panel11->Visible(), c.showTitle == 0);
        EXPECT_EQ(TitleHidden, c.showTitle == 1);
        // The window does not move; only its bottom edge does.
        EXPECT_EQ(MainWindow().bounds.top, 107);
        Pause();
        const backend::Point again = OnScreen(surface, 10, 2);
        display().doubleClick(again.x, again.y);
        RunFor(200);
        EXPECT_EQ(Form().Height(), c.height);
        EXPECT_EQ(Form().Panel11->Visible(), c.showTitle == 1);

        TearDown();
        SetUp();
    }
}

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
    EXPECT_EQ(Form().Height(), FullHeight(3));
}

TEST_F(Layout, TitleBarInBothModes) {
    struct Case {
        int showProcents;
        const char* title;
        int titleWidth;
        int hideLeft;
        int closeLeft;
        int subtitleHeight;
    };
    for (const Case& c : {Case{1, "Quorvel", 67, 92, 118, 19}, Case{0, "rUXo", 33, 58, 84, 0}}) {
        SCOPED_TRACE(c.title);
        StoreSettings(kAllShown, 1, c.showProcents);
        Start();
        EXPECT_EQ(Form().Panel4->BoundsRect(), Bounds(1, 1, 24, 23));
        EXPECT_EQ(Form().Panel2->BoundsRect(), Bounds(25, 1, c.titleWidth, 23));
        EXPECT_EQ(Form().Panel6->BoundsRect(), Bounds(c.hideLeft, 1, 26, 23));
        EXPECT_EQ(Form().Panel3->BoundsRect(), Bounds(c.closeLeft, 1, 21, 23));
        EXPECT_EQ(Form().Panel2->Caption(), c.title);
        EXPECT_EQ(Form().Panel1->Height(), c.subtitleHeight);
        EXPECT_EQ(Form().Gauges[0]->Width(), c.showProcents ? 130 : 96);
        EXPECT_EQ(Form().Gauges[0]->ShowProc(), c.showProcents == 1);
        TearDown();
        SetUp();
    }
}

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
        const backend::Point p = OnScreen(control, x, y);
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

// A gauge on a shown form of the headless desktop, driven the way the refresh cycle drives it:
// immediate repaints only when the gauge would look different, and the result on screen.
#include <gtest/gtest.h>

#include "GaugesMy/GaugesMy.h"
#include "tests/support/ToolkitFixture.h"

namespace {

class GaugeOnFormTest : public testsupport::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        testsupport::UseTestFont();
        Form.SetBounds(100, 100, 140, 40);
        Gauge.SetParent(&Form);
        Gauge.SetBounds(5, 10, 130, 20);
        Gauge.SetBackColor(clBlack);
        Gauge.SetForeColor(clOlive);
        Gauge.Font()->SetName(testsupport::kTestFontName);
        Gauge.Font()->SetColor(clYellow);
        Gauge.SetCaption("C: 5120.0 Mb");
        Form.Show();
        RunFor(10);
    }

    std::uint32_t ScreenPixel(int X, int Y) { return display().pixel(WindowIdOf(Form), X, Y); }

    TForm Form{nullptr};
    TGauge Gauge{nullptr};
};

TEST_F(GaugeOnFormTest, ProgressShowsAtOnceWithoutWaitingForTheLoop) {
    const int Before = Gauge.PaintCount();
    Gauge.SetProgress(37);
    EXPECT_EQ(Gauge.PaintCount(), Before + 1);
    // The bar ends at column 46 of the gauge, which sits at (5, 10) on the form.
    EXPECT_EQ(ScreenPixel(5 + 46, 10 + 18), ColorToPixel(clOlive));
    EXPECT_EQ(ScreenPixel(5 + 47, 10 + 18), ColorToPixel(clBlack));
    EXPECT_EQ(ScreenPixel(5 + 46, 10 + 19), ColorToPixel(clBlack));
}

TEST_F(GaugeOnFormTest, TheRefreshCyclesUsualAssignmentsPaintOnlyOnChange) {
    Gauge.SetMaxValue(1000);
    Gauge.SetProgress(370);
    const int Before = Gauge.PaintCount();
    for (int Tick = 0; Tick < 4; ++Tick) {
        Gauge.SetForeColor(clOlive);
        Gauge.Font()->SetColor(clYellow);
        Gauge.SetCaption(Tick % 2 == 0 ? "C: 5120.0 Mb" : "C: 5121.0 Mb");
        Gauge.SetProgress(370 + Tick);  // stays at 37 %
        RunFor(500);
    }
    EXPECT_EQ(Gauge.PaintCount(), Before);

    Gauge.SetForeColor(clRed);
    EXPECT_EQ(Gauge.PaintCount(), Before + 1);
    Gauge.SetProgress(380);
    EXPECT_EQ(Gauge.PaintCount(), Before + 2);
}

TEST_F(GaugeOnFormTest, FontAndColourChangesRepaintInTheNextCycle) {
    const int Before = Gauge.PaintCount();
    Gauge.Font()->SetColor(clLime);
    Gauge.SetColor(clTeal);
    EXPECT_EQ(Gauge.PaintCount(), Before);
    Pump();
    EXPECT_EQ(Gauge.PaintCount(), Before + 1);
}

}  // namespace

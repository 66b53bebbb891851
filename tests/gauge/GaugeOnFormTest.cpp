// A gauge on a shown form of the headless desktop, driven the way the refresh cycle drives it:
// immediate repaints only when the gauge would look different, and the result on screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GaugesMy/GaugesMy.h"
#include "tests/support/ToolkitFixture.h"

namespace {

class GaugeOnFormTest : public quorvel::testing::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        quorvel::testing::UseTestFont();
        Form.SetBounds(100, 100, 140, 40);
        Gauge.SetParent(&Form);
        Gauge.SetBounds(5, 10, 130, 20);
        Gauge.SetBackColor(clBlack);
        Gauge.SetForeColor(clOlive);
        Gauge.Font()->SetName(quorvel::testing::kTestFontName);
        Gauge.Font()->SetColor(clYellow);
        Gauge.SetCaption("C: 5120.0 Mb");
        Form.Show();
        RunFor(10);
    }

    std::uint32_t ScreenPixel(int X, int Y) { return display().pixel(WindowIdOf(Form), X, Y); }

    using Shot = std::vector<std::uint32_t>;
    // The gauge's 130 x 20 pixels as the window shows them.
    Shot Screen() {
        Shot Pixels;
        for (int Y = 10; Y < 30; ++Y)
            for (int X = 5; X < 135; ++X) Pixels.push_back(ScreenPixel(X, Y));
        return Pixels;
    }
    // A gauge of the same looks that never showed anything else, painted with `Caption`.
    Shot Expected(const char* Caption) {
        TGauge Reference(nullptr);
        Reference.SetBounds(0, 0, 130, 20);
        Reference.SetBackColor(Gauge.BackColor());
        Reference.SetForeColor(Gauge.ForeColor());
        Reference.Font()->Assign(*Gauge.Font());
        Reference.SetProgress(Gauge.Progress());
        Reference.SetCaption(Caption);
        TBitmap Image;
        Image.SetSize(130, 20);
        Reference.PaintTo(Image.Canvas()->Surface(), Image.Canvas()->Surface().clip);
        return Image.Pixels();
    }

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
        Gauge.SetCaption("C: 5120.0 Mb");
        Gauge.SetProgress(370 + Tick);  // stays at 37 %
        RunFor(500);
    }
    EXPECT_EQ(Gauge.PaintCount(), Before);

    Gauge.SetForeColor(clRed);
    EXPECT_EQ(Gauge.PaintCount(), Before + 1);
    Gauge.SetProgress(380);
    EXPECT_EQ(Gauge.PaintCount(), Before + 2);
}

// Memory that falls steadily keeps the gauge red at the same percentage; only its caption
// changes, and the screen must follow it.
TEST_F(GaugeOnFormTest, AChangedCaptionAloneShowsAtOnce) {
    Gauge.SetForeColor(clRed);
    Gauge.Font()->SetColor(clWhite);
    Gauge.SetProgress(52);
    Gauge.SetCaption("RAM 3904.3 Mb");
    RunFor(500);
    const Shot Before = Screen();

    const int Paints = Gauge.PaintCount();
    Gauge.SetForeColor(clRed);
    Gauge.Font()->SetColor(clWhite);
    Gauge.SetCaption("RAM 3884.3 Mb");
    Gauge.SetProgress(52);
    EXPECT_EQ(Gauge.PaintCount(), Paints + 1);
    const Shot After = Screen();
    EXPECT_NE(After, Before);
    EXPECT_EQ(After, Expected("RAM 3884.3 Mb"));

    // The same caption again, and a loop with nothing new to show: no paint.
    Gauge.SetCaption("RAM 3884.3 Mb");
    RunFor(500);
    EXPECT_EQ(Gauge.PaintCount(), Paints + 1);
    EXPECT_EQ(Screen(), After);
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

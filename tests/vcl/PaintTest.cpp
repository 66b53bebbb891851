// Refresh paints at once (with a window), Invalidate paints in the next cycle.
#include <gtest/gtest.h>

#include "platform/vcl/ExtCtrls.h"
#include "tests/support/ToolkitFixture.h"

namespace {

// A graphic control that fills itself with one colour.
class Swatch : public TGraphicControl {
public:
    explicit Swatch(TComponent* owner) : TGraphicControl(owner) { ControlStyle |= csOpaque; }
    TColor Fill = clRed;

protected:
    void Paint() override {
        Canvas()->Brush()->Color = Fill;
        Canvas()->FillRect(ClientRect());
    }
};

// A graphic control that draws its diagonal, which crosses whatever bands the window is painted in.
class Diagonal : public TGraphicControl {
public:
    explicit Diagonal(TComponent* owner) : TGraphicControl(owner) {}

protected:
    void Paint() override {
        Canvas()->Pen()->Color = clRed;
        Canvas()->MoveTo(0, 0);
        Canvas()->LineTo(Width(), Height());
    }
};

class PaintTest : public quorvel::testing::ToolkitTest {};

// A 100 x 50 form with a 20 x 10 swatch at (5, 5) on it.
struct SwatchOnForm {
    TForm form{nullptr};
    Swatch swatch{nullptr};
    SwatchOnForm() {
        form.SetBounds(10, 10, 100, 50);
        swatch.SetParent(&form);
        swatch.SetBounds(5, 5, 20, 10);
    }
};

TEST_F(PaintTest, RefreshPaintsOnlyWithAParentThatHasAWindow) {
    TForm form(nullptr);
    form.SetBounds(10, 10, 100, 50);
    Swatch swatch(nullptr);
    swatch.SetBounds(5, 5, 20, 10);

    swatch.Refresh();  // no parent
    EXPECT_EQ(swatch.PaintCount(), 0);
    swatch.SetParent(&form);
    swatch.Refresh();  // the form has no window yet
    EXPECT_EQ(swatch.PaintCount(), 0);

    form.Handle();
    swatch.Refresh();
    EXPECT_EQ(swatch.PaintCount(), 1);
    swatch.SetVisible(false);
    swatch.Refresh();
    EXPECT_EQ(swatch.PaintCount(), 1);
}

TEST_F(PaintTest, RefreshPaintsSynchronouslyAndPresentsOnlyTheControl) {
    SwatchOnForm shown;
    TForm& form = shown.form;
    Swatch& swatch = shown.swatch;
    form.Show();
    RunFor(10);
    const quorvel::backend::WindowId window = WindowIdOf(form);
    const int presentsBefore = display().presentCount(window);

    swatch.Fill = clBlue;
    swatch.Refresh();  // no message handling in between
    EXPECT_EQ(display().presentCount(window), presentsBefore + 1);
    EXPECT_EQ(display().window(window).lastPresented, (quorvel::backend::Rect{5, 5, 25, 15}));
    EXPECT_EQ(display().pixel(window, 5, 5), 0x0000FFu);
    EXPECT_EQ(display().pixel(window, 24, 14), 0x0000FFu);
    EXPECT_NE(display().pixel(window, 25, 15), 0x0000FFu);
}

TEST_F(PaintTest, InvalidatePaintsInTheNextCycleOnce) {
    SwatchOnForm shown;
    TForm& form = shown.form;
    Swatch& swatch = shown.swatch;
    form.Show();
    RunFor(10);
    const int before = swatch.PaintCount();

    swatch.Invalidate();
    swatch.Invalidate();
    EXPECT_EQ(swatch.PaintCount(), before);
    Pump();
    EXPECT_EQ(swatch.PaintCount(), before + 1);
}

// A window is painted a few rows at a time; the rows of each band land where they belong, and a
// drawing that crosses the bands is whole.
TEST_F(PaintTest, AWholeWindowPaintedInBandsIsSeamless) {
    TForm form(nullptr);
    form.SetBounds(10, 10, 200, 120);
    form.SetColor(clWhite);
    Diagonal line(nullptr);
    line.SetParent(&form);
    line.SetBounds(20, 10, 100, 100);
    form.Show();
    RunFor(10);
    const quorvel::backend::WindowId window = WindowIdOf(form);
    const int presents = display().presentCount(window);
    form.Invalidate();
    Pump();
    EXPECT_GT(display().presentCount(window), presents + 1) << "painted in more than one band";
    const std::vector<std::uint32_t> pixels = form.Framebuffer();
    ASSERT_EQ(pixels.size(), 200u * 120u);
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixels[static_cast<std::size_t>((10 + i) * 200 + 20 + i)], 0xFF0000u);
        EXPECT_EQ(pixels[static_cast<std::size_t>((10 + i) * 200 + 21 + i)], 0xFFFFFFu);
    }
    EXPECT_EQ(pixels[static_cast<std::size_t>(119 * 200 + 199)], 0xFFFFFFu);
}

// What a control's canvas draws on lives only while the control paints: drawing on it afterwards
// reaches nothing the window shows.
TEST_F(PaintTest, OutsideAPaintACanvasDrawsNowhere) {
    SwatchOnForm shown;
    TForm& form = shown.form;
    Swatch& swatch = shown.swatch;
    form.Show();
    RunFor(10);
    const std::vector<std::uint32_t> before = form.Framebuffer();
    swatch.Canvas()->Brush()->Color = clBlue;
    swatch.Canvas()->FillRect(swatch.ClientRect());
    swatch.Canvas()->SetPixel(1, 1, clBlue);
    EXPECT_EQ(form.Framebuffer(), before);
    EXPECT_EQ(swatch.Canvas()->Surface().pixels, nullptr);
}

TEST_F(PaintTest, NothingIsPresentedWhileNothingChanges) {
    TForm form(nullptr);
    form.SetBounds(10, 10, 100, 50);
    TTimer timer(nullptr);
    timer.SetInterval(100);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    form.Show();
    RunFor(10);
    const quorvel::backend::WindowId window = WindowIdOf(form);
    const int presents = display().presentCount(window);
    RunFor(1000);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(display().presentCount(window), presents);
}

TEST_F(PaintTest, FormMarkDecidesTheTaskbarEntryNotTheWindowsVisibility) {
    TForm form(nullptr);
    form.SetBounds(10, 10, 100, 50);
    form.WantsKeyboard = false;
    form.Show();
    Pump();
    EXPECT_TRUE(WindowOf(form).visible);
    EXPECT_TRUE(WindowOf(form).taskbar);
    EXPECT_EQ(display().focusedWindow(), 0u);

    // Hide and show through SetWindowPos in one handler: the window stays, the entry goes.
    const int presents = display().presentCount(WindowIdOf(form));
    form.Hide();
    SetWindowPos(form.Handle(), 0, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    EXPECT_TRUE(WindowOf(form).visible);
    EXPECT_FALSE(WindowOf(form).taskbar);
    EXPECT_FALSE(form.Visible());
    EXPECT_GE(display().presentCount(WindowIdOf(form)), presents);
}

}  // namespace

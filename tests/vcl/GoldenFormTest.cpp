// A small form drawn pixel for pixel as recorded: bevelled panels, a label, a drawn bar.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/codec/png/Png.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/ToolkitFixture.h"

namespace {

// Compares a form's rendering with a stored PNG. The test builds the form from nested panels, a
// label and a Bar, shows it, runs the loop briefly so that it paints, and then reads its
// framebuffer. Bar covers the drawing done by a control's own Paint: a black field with an olive
// part one pixel inside it. At 110 x 20 the olive rectangle runs from (1, 1) to (36, 19), since
// 110 / 3 is 36.
class Bar : public TGraphicControl {
public:
    explicit Bar(TComponent* owner) : TGraphicControl(owner) {}

protected:
    void Paint() override {
        Canvas()->Brush()->Color = clBlack;
        Canvas()->FillRect(ClientRect());
        Canvas()->Brush()->Color = clOlive;
        Canvas()->FillRect(Rect(1, 1, Width() / 3, Height() - 1));
    }
};

class GoldenFormTest : public quorvel::testing::ToolkitTest {};

TEST_F(GoldenFormTest, SmallFormMatchesTheRecordedImage) {
    TForm form(nullptr);
    form.SetBounds(20, 20, 120, 80);
    form.SetColor(clGreen);
    form.Font()->SetName(quorvel::testing::kTestFontName);
    form.Font()->SetHeight(13);
    auto* title = new TPanel(&form);
    title->SetParent(&form);
    title->SetAlign(alTop);
    title->SetHeight(25);
    title->SetParentColor(true);
    auto* button = new TPanel(&form);
    button->SetParent(title);
    button->SetAlign(alRight);
    button->SetWidth(21);
    button->SetBevelOuter(bvLowered);
    button->SetBevelInner(bvRaised);
    button->SetColor(clSilver);
    button->SetCaption("X");
    auto* caption = new TPanel(&form);
    caption->SetParent(title);
    caption->SetAlign(alClient);
    caption->SetBevelOuter(bvLowered);
    caption->SetBevelInner(bvRaised);
    caption->SetColor(clGreen);
    caption->Font()->SetColor(clLime);
    caption->SetCaption("Abc 12%");
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetBounds(5, 30, 100, 13);
    label->Font()->SetColor(clYellow);
    label->SetCaption("Label");
    auto* bar = new Bar(&form);
    bar->SetParent(&form);
    bar->SetBounds(5, 50, 110, 20);
    form.Show();
    RunFor(10);

    const std::vector<std::uint32_t>& pixels = form.Framebuffer();
    const quorvel::backend::PixelView view{pixels.data(), form.Width(), form.Height(), form.Width()};
    const std::string golden = quorvel::testing::DataPath("golden/small_form.png");
    // Setting the variable to any value, even an empty one, rewrites the recorded image first. The
    // comparison below then reads back what was just written.
    if (std::getenv("QUORVEL_UPDATE_GOLDEN")) ASSERT_TRUE(quorvel::png::writePng(golden, view));
    std::string error;
    const std::optional<quorvel::backend::Image> expected = quorvel::png::readPng(golden, &error);
    ASSERT_TRUE(expected) << error;
    // The sizes must agree before the loop, which indexes the file's pixels by the framebuffer's
    // count.
    ASSERT_EQ(expected->width, form.Width());
    ASSERT_EQ(expected->height, form.Height());
    int differing = 0;
    // Only the file's pixel loses its alpha byte: 0xFF008000 becomes 0x008000. A framebuffer pixel
    // therefore matches only with a zero top byte. Counting the differences gives one failure
    // instead of one per pixel.
    for (std::size_t i = 0; i < pixels.size(); ++i) differing += (expected->argb[i] & 0xFFFFFFu) != pixels[i];
    EXPECT_EQ(differing, 0);
    // The window shows what the form drew.
    EXPECT_EQ(display().pixel(WindowIdOf(form), 60, 60), pixels[60 * 120 + 60]);
}

}  // namespace

// Aligned children inside bevels and borders.
#include <gtest/gtest.h>

#include "platform/vcl/ExtCtrls.h"
#include "tests/support/ToolkitFixture.h"

namespace {

class AlignmentTest : public quorvel::testing::ToolkitTest {};

// Expected positions inside the bar. Width 140 leaves 1 to 139 within the bevel: close starts at
// 139 - 21 = 118, hide at 118 - 26 = 92, and the title fills 25 to 92, 67 wide. At width 106 the
// same steps from 105 give 84, 58 and 33.
struct TitleBarCase {
    int width;
    int titleLeft, titleWidth, hideLeft, closeLeft;
};

// A title bar with a one-pixel raised bevel: a 24-wide left button, two right buttons (21 and 26
// wide, the first one created outermost) and a client-aligned title between them.
TEST_F(AlignmentTest, TitleBarButtonsAndClientFollowTheWidth) {
    for (const TitleBarCase& c : {TitleBarCase{140, 25, 67, 92, 118}, TitleBarCase{106, 25, 33, 58, 84}}) {
        TForm form(nullptr);
        form.SetBounds(0, 0, c.width, 100);
        TPanel bar(nullptr);
        bar.SetParent(&form);
        bar.SetBevelOuter(bvRaised);
        bar.SetHeight(25);
        bar.SetAlign(alTop);
        TPanel options(nullptr), close(nullptr), hide(nullptr), title(nullptr);
        options.SetWidth(24);
        close.SetWidth(21);
        hide.SetWidth(26);
        for (TPanel* p : {&options, &close, &hide, &title}) p->SetParent(&bar);
        options.SetAlign(alLeft);
        close.SetAlign(alRight);
        hide.SetAlign(alRight);
        title.SetAlign(alClient);

        SCOPED_TRACE(c.width);
        EXPECT_EQ(bar.BoundsRect(), Rect(0, 0, c.width, 25));
        // The far edges are excluded: 24 wide from x = 1, and the bar's height of 25 less one
        // bevel pixel above and below leaves 23.
        EXPECT_EQ(options.BoundsRect(), Rect(1, 1, 25, 24));
        EXPECT_EQ(title.Left(), c.titleLeft);
        EXPECT_EQ(title.Width(), c.titleWidth);
        EXPECT_EQ(title.Top(), 1);
        EXPECT_EQ(title.Height(), 23);
        EXPECT_EQ(hide.Left(), c.hideLeft);
        EXPECT_EQ(close.Left(), c.closeLeft);
        EXPECT_EQ(close.Width(), 21);
    }
}

TEST_F(AlignmentTest, HiddenChildTakesNoRoomAndResizingRealigns) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 140, 100);
    TPanel top(nullptr), client(nullptr);
    top.SetParent(&form);
    client.SetParent(&form);
    top.SetHeight(44);
    top.SetAlign(alTop);
    client.SetAlign(alClient);
    EXPECT_EQ(client.BoundsRect(), Rect(0, 44, 140, 100));

    // No realign call follows: the visibility change alone must hand the 44 rows to the client.
    top.SetVisible(false);
    EXPECT_EQ(client.BoundsRect(), Rect(0, 0, 140, 100));

    top.SetVisible(true);
    form.SetBounds(0, 0, 106, 60);
    // The top panel keeps its height and takes the new width; the client gets the remaining 60 -
    // 44 = 16 rows.
    EXPECT_EQ(top.BoundsRect(), Rect(0, 0, 106, 44));
    EXPECT_EQ(client.BoundsRect(), Rect(0, 44, 106, 60));
}

TEST_F(AlignmentTest, BorderWidthAndBothBevelsShrinkTheAlignArea) {
    TPanel outer(nullptr);
    outer.SetBounds(0, 0, 100, 50);
    outer.SetBevelOuter(bvRaised);
    outer.SetBevelInner(bvLowered);
    outer.SetBevelWidth(2);
    outer.SetBorderWidth(1);
    TPanel inner(nullptr);
    inner.SetParent(&outer);
    inner.SetAlign(alClient);
    // Each side loses two bevels of width 2 and a border of 1, so the inset is 5: 5 to 95 across,
    // 5 to 45 down.
    EXPECT_EQ(inner.BoundsRect(), Rect(5, 5, 95, 45));
}

}  // namespace

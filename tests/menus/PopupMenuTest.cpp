// TPopupMenu on the emulated desktop: where it opens, how it looks, how it closes, what runs.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/menus/MenuTracking.h"
#include "tests/support/ToolkitFixture.h"

namespace {

using quorvel::backend::MouseButton;

// One row of the placement table: the point a menu is asked to open at, the top-left corner it
// must get, and the area it has to stay inside. A row that leaves out the area gets the plain
// screen.
struct PlacementCase {
    TPoint at;
    TPoint expected;
    // A 1024 x 768 screen; where a panel or a second monitor is, the menu's part of it.
    TRect area = Rect(0, 0, 1024, 768);
    // gtest finds this by argument type and prints the asked point when a case fails, in place of
    // the struct's raw bytes.
    friend void PrintTo(const PlacementCase& c, std::ostream* os) {
        *os << "(" << c.at.X << ", " << c.at.Y << ")";
    }
};

class MenuPlacementTable : public ::testing::TestWithParam<PlacementCase> {};

// The size is fixed at 100 x 50, so a row can be checked by hand. At x = 924 the right edge is 924
// + 100 = 1024 and just fits; at 925 it would be 1025, so the menu goes to the left of the point,
// 925 - 100 = 825. With the bottom panel, 750 - 50 = 700 still ends at 750, below the area's 740,
// so the menu is pushed up to 740 - 50 = 690.
TEST_P(MenuPlacementTable, OpensAtThePointOnTheSideWhereItFits) {
    const quorvel::menus::Extent size{100, 50};
    EXPECT_EQ(quorvel::menus::MenuPlacement(GetParam().at, size, GetParam().area), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuPlacementTable,
                         ::testing::Values(PlacementCase{{200, 300}, {200, 300}},   // fits
                                           PlacementCase{{924, 718}, {924, 718}},   // just fits
                                           PlacementCase{{925, 300}, {825, 300}},   // right edge
                                           PlacementCase{{200, 719}, {200, 669}},   // bottom edge
                                           PlacementCase{{1010, 760}, {910, 710}},  // tray corner
                                           PlacementCase{{50, 740}, {50, 690}},
                                           PlacementCase{{-30, -5}, {0, 0}},  // off the screen
                                           // A tray on a bottom panel 28 high: above the panel.
                                           PlacementCase{{1010, 750}, {910, 690}, Rect(0, 0, 1024, 740)},
                                           // A top panel: below it, from the point on.
                                           PlacementCase{{500, 10}, {500, 24}, Rect(0, 24, 1024, 768)},
                                           // The second monitor, right of the first.
                                           PlacementCase{{1030, 300}, {1030, 300}, Rect(1024, 0, 2048, 768)},
                                           PlacementCase{
                                               {2040, 760}, {1940, 710}, Rect(1024, 0, 2048, 768)}));

// When neither side of the point has room, the top-left corner wins over the far edges: 500 - 2000
// = -1500 is brought back to 0. The second check uses an area that doesn't start at the origin, so
// a fallback to (0, 0) in place of the area's own corner would fail.
TEST(MenuPlacement, AMenuLargerThanTheScreenStartsAtItsCorner) {
    EXPECT_EQ(quorvel::menus::MenuPlacement({500, 400}, {2000, 900}, Rect(0, 0, 1024, 768)), (TPoint{0, 0}));
    EXPECT_EQ(quorvel::menus::MenuPlacement({1500, 400}, {2000, 900}, Rect(1024, 24, 2048, 768)),
              (TPoint{1024, 24}));
}

// A menu of three items ("first", "second" disabled, "third"), a focused form elsewhere for the
// keyboard, and a hook that runs once the menu is open.
class PopupMenuTest : public quorvel::testing::ToolkitTest {
protected:
    // Popup returns only after the menu has closed, so a test can't act on the open menu from the
    // line after it. The timer built here runs the test's script in the middle of that call.
    void SetUp() override {
        ToolkitTest::SetUp();
        form = new TForm(nullptr);
        form->SetBounds(20, 600, 100, 100);
        form->Show();
        Pump();
        menu = new TPopupMenu(nullptr);
        for (const char* caption : {"first", "second", "third"}) {
            auto* item = new TMenuItem(menu);
            item->Caption = caption;
            // Checks the order on each choice: window gone and pointer released first, handler
            // second. The caption is recorded so a test can compare what ran, and in which order.
            item->OnClick = [this](TObject* sender) {
                EXPECT_TRUE(PopupIds().empty()) << "the menu must be gone before its item runs";
                EXPECT_EQ(display().grabbedWindow(), 0u);
                chosen.push_back(static_cast<TMenuItem*>(sender)->Caption);
            };
            menu->Items()->Add(item);
        }
        menu->Items()->Items(1)->Enabled = false;
        watch = std::make_unique<TTimer>(nullptr);
        watch->SetEnabled(false);
        watch->SetInterval(5);
        // Switched off before the script runs, so it fires once per opening: a script that pumps
        // messages longer than 5 ms would otherwise be started again inside itself.
        watch->OnTimer = [this](TObject*) {
            watch->SetEnabled(false);
            if (whileOpen) whileOpen();
        };
        // OnPopup is called before there is a window to look at, so it only arms the timer; the
        // script follows 5 ms later, with the menu up.
        menu->OnPopup = [this](TObject*) { watch->SetEnabled(true); };
    }
    // The timer goes first, as its handler uses this fixture. The menu's items go with the menu,
    // which owns them.
    void TearDown() override {
        watch.reset();
        delete menu;
        delete form;
        ToolkitTest::TearDown();
    }

public:
    // Counts visible popups only, so a menu window that is kept but hidden counts as closed.
    // Public, like the helpers below, because the scripts in the close table are lambdas outside
    // the class.
    std::vector<quorvel::backend::WindowId> PopupIds() {
        std::vector<quorvel::backend::WindowId> ids;
        for (quorvel::backend::WindowId id : display().windowIds())
            if (display().window(id).kind == quorvel::backend::WindowKind::Popup &&
                display().window(id).visible)
                ids.push_back(id);
        return ids;
    }
    // EXPECT, not ASSERT, since ASSERT can't be used in a function that returns a value. With no
    // menu open the failure is recorded and an empty rectangle lets the test run on.
    quorvel::backend::Rect MenuBounds() {
        const auto ids = PopupIds();
        EXPECT_EQ(ids.size(), 1u);
        return ids.empty() ? quorvel::backend::Rect{} : display().window(ids.front()).bounds;
    }
    // The middle of row `row` of the open menu, on the screen.
    quorvel::backend::Point RowCentre(int row) {
        const quorvel::backend::Rect b = MenuBounds();
        return {b.left + b.width() / 2, b.top + quorvel::menus::kBorder + row * quorvel::menus::kRowHeight +
                                            quorvel::menus::kRowHeight / 2};
    }
    // The position is worked out anew for each click, so the menu must still be open. If an
    // earlier click closed it, MenuBounds reports the failure.
    void ClickRow(int row, MouseButton button = MouseButton::Left) {
        const quorvel::backend::Point p = RowCentre(row);
        display().click(p.x, p.y, button);
    }

protected:
    TForm* form = nullptr;
    TPopupMenu* menu = nullptr;
    std::unique_ptr<TTimer> watch;
    // Set before Popup. It may capture a test's locals by reference because it runs while Popup is
    // still on the stack. It has to end with something that closes the menu, or Popup doesn't
    // return.
    std::function<void()> whileOpen;
    std::vector<std::string> chosen;
};

TEST_F(PopupMenuTest, OpenMenuHoldsThePointerPaintsItsRowsAndHighlightsTheOneUnderThePointer) {
    // A red square covering 4 to 11 on a white ground. The pixel read at (6, 6) falls in the red
    // and the one at (1, 1) in the white, which must let the row's own colour through.
    TBitmap& picture = *menu->Items()->Items(0)->Bitmap();
    picture.SetSize(16, 16);
    picture.Canvas()->Brush()->Color = clWhite;
    picture.Canvas()->FillRect(Rect(0, 0, 16, 16));
    picture.Canvas()->Brush()->Color = clRed;
    picture.Canvas()->FillRect(Rect(4, 4, 12, 12));
    const std::string widest = "a much longer caption";
    menu->Items()->Items(2)->Caption = widest;

    // Filled only by the script, so the ASSERT after Popup also proves that the script ran.
    std::optional<quorvel::backend::Rect> bounds;
    whileOpen = [&] {
        bounds = MenuBounds();
        const quorvel::backend::WindowId id = PopupIds().at(0);
        EXPECT_EQ(display().grabbedWindow(), id);
        EXPECT_NE(display().focusedWindow(), id);
        auto at = [&](int x, int y) { return display().pixel(id, x, y); };
        const int w = bounds->width(), h = bounds->height();
        EXPECT_EQ(at(0, 0), 0xFFFFFFu);          // raised frame: light top-left
        EXPECT_EQ(at(w - 1, h - 1), 0x808080u);  // dark bottom-right
        EXPECT_EQ(at(1, 1), 0xC0C0C0u);          // menu colour inside
        const int pictureLeft = quorvel::menus::kBorder + quorvel::menus::kPictureLeft;
        const int pictureTop =
            quorvel::menus::kBorder + (quorvel::menus::kRowHeight - quorvel::menus::kPictureSize) / 2;
        EXPECT_EQ(at(pictureLeft + 6, pictureTop + 6), 0xFF0000u);  // the picture
        EXPECT_EQ(at(pictureLeft + 1, pictureTop + 1), 0xC0C0C0u);  // its transparent colour

        // A column just inside the right border, read 2 pixels below a row's top: it shows the
        // row's background, not its text.
        const int rightOfText = w - quorvel::menus::kBorder - 2;
        const auto rowPixel = [&](int row) {
            return at(rightOfText, quorvel::menus::kBorder + row * quorvel::menus::kRowHeight + 2);
        };
        EXPECT_EQ(rowPixel(0), 0xC0C0C0u);
        // The move is only an input event; Pump lets the menu handle it and repaint before the
        // pixel is read.
        display().mouseMove(RowCentre(0).x, RowCentre(0).y);
        Pump();
        EXPECT_EQ(rowPixel(0), 0x000080u);  // highlighted
        EXPECT_EQ(at(pictureLeft + 1, pictureTop + 1), 0x000080u);
        display().mouseMove(RowCentre(1).x, RowCentre(1).y);
        Pump();
        EXPECT_EQ(rowPixel(0), 0xC0C0C0u);
        EXPECT_EQ(rowPixel(1), 0xC0C0C0u);  // a disabled row never lights up
        display().keyDown(VK_ESCAPE);
    };
    menu->Popup(1010, 760);  // the tray's corner: it opens up and to the left

    ASSERT_TRUE(bounds.has_value());
    // The expected width comes from measuring the longest caption with a fresh canvas. The point
    // (1010, 760) becomes the menu's bottom-right corner, so the size is subtracted from it.
    TCanvas measure;
    const quorvel::menus::Extent size = quorvel::menus::MenuSize(3, measure.TextWidth(widest));
    EXPECT_EQ(*bounds, (quorvel::backend::Rect{1010 - size.Width, 760 - size.Height, 1010, 760}));
    EXPECT_EQ(size.Height, 2 * quorvel::menus::kBorder + 3 * quorvel::menus::kRowHeight);
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(PopupIds().empty());
    EXPECT_EQ(display().grabbedWindow(), 0u);
}

struct CloseCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::function<void(PopupMenuTest&, quorvel::backend::headless::HeadlessBackend&)> script;
    std::vector<std::string> chosen;
    friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class MenuCloseTable : public PopupMenuTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MenuCloseTable, ClosesAsAMenuDoesAndRunsOnlyTheChosenItem) {
    whileOpen = [this] { GetParam().script(*this, display()); };
    menu->Popup(300, 200);
    EXPECT_EQ(chosen, GetParam().chosen);
    EXPECT_TRUE(PopupIds().empty());
    EXPECT_EQ(display().grabbedWindow(), 0u);
    EXPECT_FALSE(Application->Terminated());
}

INSTANTIATE_TEST_SUITE_P(
    Menus, MenuCloseTable,
    ::testing::Values(
        CloseCase{"LeftClickOnAnItemChoosesIt", [](auto& test, auto&) { test.ClickRow(0); }, {"first"}},
        CloseCase{"PressOutsideChoosesNothing", [](auto&, auto& d) { d.click(10, 10); }, {}},
        CloseCase{"EscapeChoosesNothing", [](auto&, auto& d) { d.keyDown(VK_ESCAPE); }, {}},
        // The later click on "third" is only inside the menu if the first action left it open.
        CloseCase{"ADisabledItemCannotBeChosen",
                  [](auto& test, auto&) {
                      test.ClickRow(1);
                      test.ClickRow(2);
                  },
                  {"third"}},
        CloseCase{"ARightClickChoosesNothing",
                  [](auto& test, auto&) {
                      test.ClickRow(0, MouseButton::Right);
                      test.ClickRow(2);
                  },
                  {"third"}},
        CloseCase{"AReleaseOutsideAfterAPressInsideKeepsItOpen",
                  [](auto& test, auto& d) {
                      // The press lands on "first" and the release far outside. Neither half may
                      // choose or close, which the click on "third" then proves.
                      d.mouseMove(test.RowCentre(0).x, test.RowCentre(0).y);
                      d.mousePress(MouseButton::Left);
                      d.mouseMove(10, 10);
                      d.mouseRelease(MouseButton::Left);
                      test.ClickRow(2);
                  },
                  {"third"}}),
    [](const ::testing::TestParamInfo<CloseCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(PopupMenuTest, APressOutsideIsNotPassedToTheWindowUnderIt) {
    int presses = 0;
    // The panel fills the form, which stands at (20, 600) and is 100 x 100, so the click at (50,
    // 650) falls on it.
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 100, 100);
    panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
    whileOpen = [&] { display().click(50, 650); };
    menu->Popup(300, 200);
    // Delivers whatever is still queued after the menu closes, so a press passed on late would be
    // counted too.
    Pump();
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(PopupIds().empty());
}

TEST_F(PopupMenuTest, TheApplicationEndingClosesTheMenu) {
    whileOpen = [] { Application->Terminate(); };
    menu->Popup(300, 200);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(PopupIds().empty());
}

TEST_F(PopupMenuTest, AnItemDestroyedWhileOpenIsNeverChosen) {
    whileOpen = [this] {
        // Measured before the delete, so the click goes where the item was drawn.
        const quorvel::backend::Point row = RowCentre(0);
        delete menu->Items()->Items(0);
        display().click(row.x, row.y);  // its row is blank now: the menu stays open
        display().keyDown(VK_ESCAPE);
    };
    menu->Popup(300, 200);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(menu->Items()->Count(), 2);
}

// The refused second menu must also leave the first one working: it still takes the click on its
// row and runs its item.
TEST_F(PopupMenuTest, OnlyOneMenuOpensAtATime) {
    TPopupMenu other(nullptr);
    auto* item = new TMenuItem(&other);
    item->Caption = "other";
    other.Items()->Add(item);
    whileOpen = [&] {
        other.Popup(500, 300);  // returns at once
        EXPECT_EQ(PopupIds().size(), 1u);
        ClickRow(0);
    };
    menu->Popup(300, 200);
    EXPECT_EQ(chosen, std::vector<std::string>{"first"});
}

// No script is needed to close anything here: Popup must come back by itself, though OnPopup is
// still called.
TEST_F(PopupMenuTest, AnEmptyMenuShowsNothing) {
    TPopupMenu empty(nullptr);
    bool asked = false;
    empty.OnPopup = [&](TObject*) { asked = true; };
    empty.Popup(300, 200);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(PopupIds().empty());
    EXPECT_FALSE(Application->Terminated());
}

TEST(MenuItems, AnItemBelongsToOneParentAndLeavesItWhenDestroyed) {
    TMenuItem root(nullptr);
    TMenuItem other(nullptr);
    auto* item = new TMenuItem(nullptr);
    root.Add(item);
    root.Add(item);
    EXPECT_EQ(root.Count(), 1);
    other.Add(item);  // moves
    EXPECT_EQ(root.Count(), 0);
    ASSERT_EQ(other.Count(), 1);
    EXPECT_EQ(item->Parent(), &other);
    delete item;
    EXPECT_EQ(other.Count(), 0);

    // A parent destroys the items it still holds; their owner hears of it.
    TComponent owner(nullptr);
    // Parent and owner are separate links. The child is held by the parent but listed by the
    // owner, so its destruction must also take it off the owner's list, or the owner would be left
    // with a dangling pointer.
    auto* parent = new TMenuItem(nullptr);
    parent->Add(new TMenuItem(&owner));
    EXPECT_EQ(owner.ComponentCount(), 1);
    delete parent;
    EXPECT_EQ(owner.ComponentCount(), 0);
}

}  // namespace

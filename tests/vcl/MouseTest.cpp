// Mouse routing: clicks, capture, right button, double clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "tests/support/ToolkitFixture.h"

namespace {

using quorvel::backend::MouseButton;

// A shown form at (100, 100) with two panels; every mouse event is logged.
class MouseTest : public quorvel::testing::ToolkitTest {
protected:
    // The handlers are attached before the form is shown, so no event goes unlogged. The left
    // panel covers 110 to 150 by 110 to 130 on the screen, so the tests' usual point (115, 115) is
    // logged as 5,5.
    void SetUp() override {
        ToolkitTest::SetUp();
        form = new TForm(nullptr);
        form->SetBounds(100, 100, 200, 100);
        left = new TPanel(form);
        left->SetParent(form);
        left->SetBounds(10, 10, 40, 20);
        right = new TPanel(form);
        right->SetParent(form);
        right->SetBounds(100, 10, 40, 20);
        for (TPanel* p : {left, right}) Log(p, p == left ? "left" : "right");
        form->Show();
        Pump();
    }
    void TearDown() override {
        // The form owns both panels and deletes them with itself. It must go before the base class
        // takes the toolkit down.
        delete form;
        ToolkitTest::TearDown();
    }
    // Each entry holds the panel's name, the event and the position within that panel. The
    // handlers copy the name, since the parameter may refer to a temporary that is gone when they
    // run.
    void Log(TPanel* p, const std::string& name) {
        p->OnMouseDown = [this, name](TObject*, TMouseButton b, TShiftState s, int x, int y) {
            // A press that completes a double click is logged as "down2", which tells it from a
            // plain press.
            events.push_back(name + (s & ssDouble ? " down2 " : " down ") + Button(b) + " " +
                             std::to_string(x) + "," + std::to_string(y));
        };
        p->OnMouseUp = [this, name](TObject*, TMouseButton b, TShiftState, int x, int y) {
            events.push_back(name + " up " + Button(b) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        p->OnMouseMove = [this, name](TObject*, TShiftState, int x, int y) {
            events.push_back(name + " move " + std::to_string(x) + "," + std::to_string(y));
        };
        p->OnClick = [this, name](TObject*) { events.push_back(name + " click"); };
        p->OnDblClick = [this, name](TObject*) { events.push_back(name + " dblclick"); };
    }
    static std::string Button(TMouseButton b) { return b == mbLeft ? "L" : b == mbRight ? "R" : "M"; }

    TForm* form = nullptr;
    TPanel* left = nullptr;
    TPanel* right = nullptr;
    std::vector<std::string> events;
};

TEST_F(MouseTest, ClickRunsBeforeTheReleaseHandler) {
    // The display's click moves the pointer there before pressing, hence the leading move entry.
    display().click(115, 115);
    Pump();
    EXPECT_EQ(events,
              (std::vector<std::string>{"left move 5,5", "left down L 5,5", "left click", "left up L 5,5"}));
}

TEST_F(MouseTest, ReleaseOutsideThePressedControlIsNoClickAndGoesToIt) {
    display().mouseMove(115, 115);
    display().mousePress(MouseButton::Left);
    // The position stays relative to the left panel even outside it: 215 - 110 = 105.
    display().mouseMove(215, 115);  // over the other panel: capture keeps the pressed one
    display().mouseRelease(MouseButton::Left);
    Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"left move 5,5", "left down L 5,5", "left move 105,5",
                                                "left up L 105,5"}));
}

TEST_F(MouseTest, PressDragOutsideAndBackInsideStillClicks) {
    display().mouseMove(115, 115);
    display().mousePress(MouseButton::Left);
    // This point is off the form altogether, yet the press must survive until the pointer returns.
    display().mouseMove(400, 400);
    display().mouseMove(120, 118);
    display().mouseRelease(MouseButton::Left);
    Pump();
    // Guards the index below, which would wrap round with fewer than two entries.
    ASSERT_GE(events.size(), 2u);
    // The release handler logs last, so the click is the entry before it.
    EXPECT_EQ(events[events.size() - 2], "left click");
}

TEST_F(MouseTest, RightButtonNeverClicks) {
    display().click(115, 115, MouseButton::Right);
    Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"left move 5,5", "left down R 5,5", "left up R 5,5"}));
}

TEST_F(MouseTest, DoubleClickIsPressReleaseDoubleClickPressRelease) {
    display().mouseMove(115, 115);
    Pump();
    events.clear();
    display().mousePress(MouseButton::Left);
    display().mouseRelease(MouseButton::Left);
    // Well inside the 500 ms limit, so the second press pairs with the first. Its double click
    // then takes the place of a second click and comes before the press handler.
    display().advance(200);
    display().mousePress(MouseButton::Left);
    display().mouseRelease(MouseButton::Left);
    Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"left down L 5,5", "left click", "left up L 5,5",
                                                "left dblclick", "left down2 L 5,5", "left up L 5,5"}));
}

// Each button's second press is that button's double click, and each release that button's own.
TEST_F(MouseTest, EveryButtonHasItsOwnReleaseAndDoubleClick) {
    struct Case {
        MouseButton button;
        const char* name;
    };
    for (const Case& c : {Case{MouseButton::Right, "R"}, Case{MouseButton::Middle, "M"}}) {
        SCOPED_TRACE(c.name);
        display().mouseMove(115, 115);
        // The pause outlasts the double-click time, so the previous round's last press cannot pair
        // with this round's first.
        display().advance(1000);
        Pump();
        events.clear();
        display().mousePress(c.button);
        display().mouseRelease(c.button);
        display().advance(200);
        display().mousePress(c.button);
        display().mouseRelease(c.button);
        Pump();
        const std::string b = c.name;
        // Neither click nor dblclick appears for these buttons; only the "down2" entry shows that
        // the second press was paired.
        EXPECT_EQ(events, (std::vector<std::string>{"left down " + b + " 5,5", "left up " + b + " 5,5",
                                                    "left down2 " + b + " 5,5", "left up " + b + " 5,5"}));
    }
}

TEST_F(MouseTest, PressesTooFarApartInTimeOrSpaceAreTwoClicks) {
    struct Case {
        int delay;
        int dx;
    };
    // Each case breaks just one limit: 501 ms on the same spot, then 5 pixels aside after only 100
    // ms.
    for (const Case& c : {Case{501, 0}, Case{100, 5}}) {
        events.clear();
        display().click(115, 115);
        display().advance(c.delay);
        display().click(115 + c.dx, 115);
        // Keeps the first click of the next case from pairing with the last one of this case.
        display().advance(1000);
        Pump();
        int clicks = 0, doubles = 0;
        for (const std::string& e : events) {
            clicks += e == "left click";
            doubles += e == "left dblclick";
        }
        EXPECT_EQ(clicks, 2) << c.delay << " ms, " << c.dx << " px";
        EXPECT_EQ(doubles, 0) << c.delay << " ms, " << c.dx << " px";
    }
}

TEST_F(MouseTest, ADoubleClickExactlyAtTheLimitCounts) {
    display().click(115, 115);
    display().advance(500);
    // Both limits are inclusive: 500 ms and 4 pixels on each axis still pair, while the test above
    // shows that 501 ms or 5 pixels do not.
    display().click(119, 119);
    Pump();
    EXPECT_NE(std::find(events.begin(), events.end(), "left dblclick"), events.end());
}

}  // namespace

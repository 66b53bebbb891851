// How the main window answers the user and the clock: the ticker, the three buttons and their
// click rule, dragging, the tray icon, message 0x0400, closing, and the options dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "GaugesMy/GaugesMy.h"
#include "Unit2/Options.h"
#include "tests/main/MainWindowFixture.h"

namespace quorvel::testing {
namespace {

using quorvel::backend::MouseButton;
using Interaction = MainWindowTest;

constexpr const char* kAllShownStored = "\"Drive Enable Show\"=\"@ABCDEFGHIJKLMNOPQRSTUVWXYZ\"";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(Interaction, TickerShowsItsLinesAtTheirTicks) {
    const quorvel::backend::Millis started = display().now();
    Start();
    struct Line {
        int tick;
        std::string caption;
    };
    const std::string version = "Version 2.0";
    const Line lines[] = {
        {19, "by Orvanek"},      {20, "E-Mail:"},          {23, "E-Mail:"}, {24, "dev@quorvel.org"},
        {39, "dev@quorvel.org"}, {40, "(c) 2026 Orvanek"}, {50, version},   {55, version},
        {74, version},           {75, "E-Mail:"},  // tick 20 of the second cycle
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.tick);
        RunFor(static_cast<int>(started + 500 * line.tick + 1 - display().now()));
        EXPECT_EQ(Form().Panel1->Caption(), line.caption);
        EXPECT_EQ(Form().TickerCount, line.tick % 55);
    }
}

TEST_F(Interaction, TickerStandsStillInCompactMode) {
    StoreSettings("", 1, 0);
    Start();
    RunFor(30 * 500);
    EXPECT_EQ(Form().TickerCount, 0);
    EXPECT_EQ(Form().Panel1->Caption(), "by Orvanek");
    // The refresh itself goes on.
    machine->Volume('C').availableBlocks = 500;
    RunFor(500);
    EXPECT_EQ(Form().Gauges[3]->Caption(), "C: 2.0 Mb");
}

// A left press makes a button yellow and any release silver; an action needs the left release
// inside the button, and a right click does nothing.
TEST_F(Interaction, ButtonsActOnlyOnALeftClickInside) {
    Start();
    for (TPanel* button : {Form().Panel4, Form().Panel6, Form().Panel3}) {
        SCOPED_TRACE(button->Caption());
        const quorvel::backend::Point centre = OnScreen(*button, button->Width() / 2, button->Height() / 2);
        const quorvel::backend::Point outside = OnScreen(*Form().Osnova, 20, 10);
        display().mouseMove(centre.x, centre.y);
        display().mousePress(MouseButton::Left);
        RunFor(10);
        EXPECT_EQ(button->Color(), clYellow);
        display().mouseMove(outside.x, outside.y);
        display().mouseRelease(MouseButton::Left);
        RunFor(10);
        EXPECT_EQ(button->Color(), clSilver);
        Pause();
        display().click(centre.x, centre.y, MouseButton::Right);
        RunFor(10);
        EXPECT_EQ(button->Color(), clSilver);
        Pause();

        EXPECT_FALSE(Application->Terminated());
        EXPECT_EQ(WindowShown, 1);
        EXPECT_TRUE(MainWindow().visible);
        EXPECT_FALSE(Options->Visible());
        EXPECT_EQ(TrayIconId() != 0, true);
        EXPECT_EQ(StoredSettings(), "");
    }
}

TEST_F(Interaction, DragMovesTheWindowByThePointersWay) {
    Start();
    struct Case {
        const char* what;
        TControl* surface;
        MouseButton button;
        int dx;
        int dy;
    };
    const Case cases[] = {
        {"title", Form().Panel2, MouseButton::Left, 37, 21},
        {"gauge", Form().Gauges[2], MouseButton::Left, -300, -90},  // partly off the screen
        {"subtitle", Form().Panel1, MouseButton::Left, 5, 400},
        {"right button", Form().Osnova, MouseButton::Right, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int left = Form().Left();
        const int top = Form().Top();
        const bool moves = c.button == MouseButton::Left;
        const quorvel::backend::Point start = OnScreen(*c.surface, 4, 4);
        display().mouseMove(start.x, start.y);
        display().mousePress(c.button);
        RunFor(10);
        EXPECT_EQ(Form().Panel2->Color(), moves ? clLime : clGreen);
        EXPECT_EQ(Form().Panel2->Font()->Color(), moves ? clGreen : clLime);
        for (int step = 1; step <= 4; ++step) {
            display().mouseMove(start.x + c.dx * step / 4, start.y + c.dy * step / 4);
            RunFor(10);
        }
        display().mouseRelease(c.button);
        RunFor(10);
        const int expectedLeft = left + (moves ? c.dx : 0);
        const int expectedTop = top + (moves ? c.dy : 0);
        EXPECT_EQ(Form().Left(), expectedLeft);
        EXPECT_EQ(Form().Top(), expectedTop);
        EXPECT_EQ(MainWindow().bounds.left, expectedLeft);
        EXPECT_EQ(MainWindow().bounds.top, expectedTop);
        EXPECT_FALSE(Form().Dragging);
        EXPECT_EQ(Form().Panel2->Color(), clGreen);
        EXPECT_EQ(Form().Panel2->Font()->Color(), clLime);
        Pause();
    }
}

// Shown: a tray click hides the window. Hidden: it shows it again, without the focus. Options
// open: the dialog comes forward and the main window stays hidden.
TEST_F(Interaction, TrayClickInTheThreeWindowStates) {
    TForm* other = new TForm(nullptr);
    other->SetBounds(0, 0, 300, 300);
    other->Show();
    Pump();
    Start();
    const quorvel::backend::WindowId focused = display().focusedWindow();
    ASSERT_EQ(focused, WindowIdOf(*other));
    const quorvel::backend::TrayId tray = TrayIconId();
    ASSERT_NE(tray, 0u);

    display().trayClick(tray);
    RunFor(600);
    EXPECT_EQ(WindowShown, 0);
    EXPECT_FALSE(MainWindow().visible);

    display().trayClick(tray);
    RunFor(600);
    EXPECT_EQ(WindowShown, 1);
    EXPECT_TRUE(MainWindow().visible);
    EXPECT_EQ(MainWindow().bounds.left, 349);
    EXPECT_EQ(display().focusedWindow(), focused);

    bool checked = false;
    After(300, [&] { display().trayClick(tray); });
    After(1000, [&] {
        EXPECT_FALSE(Form().MainActive);
        EXPECT_EQ(WindowShown, 0);
        EXPECT_FALSE(MainWindow().visible);
        EXPECT_TRUE(Options->Visible());
        ASSERT_FALSE(display().foregroundRequests().empty());
        EXPECT_EQ(display().foregroundRequests().back(), WindowIdOf(*Options));
        checked = true;
        Options->SetModalResult(mrCancel);
    });
    Click(*Form().Panel4);
    RunFor(1100);
    EXPECT_TRUE(checked);
    EXPECT_EQ(WindowShown, 1);
    EXPECT_TRUE(MainWindow().visible);
    delete other;
}

TEST_F(Interaction, UserMessageCountsOnTheHideButton) {
    Start();
    const quorvel::backend::WindowId window = WindowIdOf(Form());
    for (const char* expected : {"0", "1", "2"}) {
        display().injectMessage(window, WM_USER, 7, 9);
        RunFor(1);
        EXPECT_EQ(Form().Panel6->Caption(), expected);
    }
    for (int i = 3; i < 256; ++i) display().injectMessage(window, WM_USER, 0, 0);
    RunFor(1);
    EXPECT_EQ(Form().Panel6->Caption(), "255");
    display().injectMessage(window, WM_USER, 0, 0);
    RunFor(1);
    EXPECT_EQ(Form().Panel6->Caption(), "0");
}

// Every way out saves the settings, a title row toggled since the start included, takes the tray
// icon away and ends the program: "X", C L O S E in the toolkit's menu, C L O S E in the menu a
// panel draws for the icon itself, and the window manager's close (Alt+F4, a panel's close).
enum class WayOut { CloseButton, MenuItem, PanelsMenuItem, WindowManagerClose };

const char* NameOf(WayOut way) {
    switch (way) {
    case WayOut::CloseButton: return "CloseButton";
    case WayOut::MenuItem: return "MenuItem";
    case WayOut::PanelsMenuItem: return "PanelsMenuItem";
    case WayOut::WindowManagerClose: return "WindowManagerClose";
    }
    return "";
}

void PrintTo(WayOut way, std::ostream* os) { *os << NameOf(way); }

class WaysOut : public MainWindowTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WaysOut, SaveRemoveTheIconAndEnd) {
    StoreSettings("@ BC", 0, 1);
    Start();
    Form().OsnovaDblClick(Form().Osnova);  // the title row, with "X", comes back
    switch (GetParam()) {
    case WayOut::CloseButton: Click(*Form().Panel3); break;
    case WayOut::WindowManagerClose: display().requestClose(WindowIdOf(Form())); break;
    case WayOut::MenuItem: Form().CLOSE1->Click(); break;
    case WayOut::PanelsMenuItem: {
        const std::vector<quorvel::backend::TrayMenuItem> menu = display().trayIcons().front().spec.menu;
        ASSERT_EQ(menu.size(), 1u);
        EXPECT_EQ(menu[0].label, "C L O S E");
        EXPECT_TRUE(menu[0].enabled && menu[0].visible && !menu[0].separator);
        display().trayMenuChoose(TrayIconId(), menu[0].id);
        break;
    }
    }
    RunFor(10);
    const std::string stored = StoredSettings();
    EXPECT_TRUE(Contains(stored, "\"Drive Enable Show\"=\"@ BCDEFGHIJKLMNOPQRSTUVWXYZ\"")) << stored;
    EXPECT_TRUE(Contains(stored, "\"Show Title\"=dword:00000001")) << stored;
    EXPECT_TRUE(Contains(stored, "\"Show Procents\"=dword:00000001")) << stored;
    EXPECT_TRUE(display().trayIcons().empty());
    EXPECT_TRUE(Application->Terminated());
}

INSTANTIATE_TEST_SUITE_P(Interaction, WaysOut,
                         ::testing::Values(WayOut::CloseButton, WayOut::MenuItem, WayOut::PanelsMenuItem,
                                           WayOut::WindowManagerClose),
                         [](const ::testing::TestParamInfo<WayOut>& param_info) {
                             return std::string(NameOf(param_info.param));
                         });

// The session's end (a TERM, INT or HUP signal on the desktop) takes the way of C L O S E: the
// toggled title row is saved, the tray icon goes, the program ends; also from inside the
// options dialog, and also when the save fails, which nobody is left to read in a box: the reason
// goes to standard error. Losing the display ends the session the same way.
enum class SessionState { Shown, OptionsOpen, SaveFails, DisplayLost, DisplayLostInOptions };

const char* NameOf(SessionState state) {
    switch (state) {
    case SessionState::Shown: return "WindowShown";
    case SessionState::OptionsOpen: return "OptionsOpen";
    case SessionState::SaveFails: return "SaveFails";
    case SessionState::DisplayLost: return "DisplayLost";
    case SessionState::DisplayLostInOptions: return "DisplayLostInOptions";
    }
    return "";
}

void PrintTo(SessionState state, std::ostream* os) { *os << NameOf(state); }

class SessionEnd : public MainWindowTest, public ::testing::WithParamInterface<SessionState> {};

TEST_P(SessionEnd, SavesRemovesTheIconAndEnds) {
    const SessionState state = GetParam();
    const bool lost = state == SessionState::DisplayLost || state == SessionState::DisplayLostInOptions;
    // A file where the settings' folder should be: every save fails.
    if (state == SessionState::SaveFails)
        BreakSettingsStore();
    else
        StoreSettings("@ BC", 1, 1);
    Start();
    Form().OsnovaDblClick(Form().Osnova);
    const auto end = [&] {
        if (lost)
            display().loseDisplay();
        else
            display().endSession();
    };
    ::testing::internal::CaptureStderr();
    if (state == SessionState::OptionsOpen || state == SessionState::DisplayLostInOptions) {
        After(300, end);
        Click(*Form().Panel4);
    } else {
        end();
    }
    RunFor(400);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(shownMessages.empty());
    if (state == SessionState::SaveFails) {
        EXPECT_TRUE(Contains(errors, "Failed to set data for 'Drive Enable Show'")) << errors;
        return;
    }
    EXPECT_EQ(errors, "");
    if (!lost) EXPECT_TRUE(display().trayIcons().empty());
    const std::string stored = StoredSettings();
    EXPECT_TRUE(Contains(stored, "\"Show Title\"=dword:00000000")) << stored;
    EXPECT_TRUE(Contains(stored, "\"Drive Enable Show\"=\"@ BCDEFGHIJKLMNOPQRSTUVWXYZ\"")) << stored;
}

INSTANTIATE_TEST_SUITE_P(Interaction, SessionEnd,
                         ::testing::Values(SessionState::Shown, SessionState::OptionsOpen,
                                           SessionState::SaveFails, SessionState::DisplayLost,
                                           SessionState::DisplayLostInOptions),
                         [](const ::testing::TestParamInfo<SessionState>& param_info) {
                             return std::string(NameOf(param_info.param));
                         });

// C L O S E from the tray while the dialog is open: the settings as they were before the dialog
// are saved, the dialog ends cancelled without applying its boxes, and the program ends.
TEST_F(Interaction, CloseFromTheTrayWhileTheOptionsAreOpen) {
    Start();
    After(300, [&] {
        Options->SourceBoxes[3]->SetChecked(false);
        Options->CB1->SetChecked(false);
        Form().CLOSE1->Click();
    });
    Click(*Form().Panel4);
    RunFor(400);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Options->ModalResult(), mrCancel);
    EXPECT_TRUE(MonitorSlots[3].Shown);
    EXPECT_FALSE(CompactMode);
    const std::string stored = StoredSettings();
    EXPECT_TRUE(Contains(stored, kAllShownStored)) << stored;
    EXPECT_TRUE(Contains(stored, "\"Show Procents\"=dword:00000001")) << stored;
    EXPECT_TRUE(display().trayIcons().empty());
}

TEST_F(Interaction, OptionsDialogHidesTheWindowAndItsChoicesLayItOutAnew) {
    Start();
    bool checked = false;
    After(300, [&] {
        EXPECT_FALSE(Form().MainActive);
        EXPECT_FALSE(MainWindow().visible);
        EXPECT_EQ(Form().Panel4->Color(), clYellow);
        Options->SourceBoxes[3]->SetChecked(false);
        Options->Panel3Click(Options->Panel3);
        checked = true;
    });
    Click(*Form().Panel4);
    RunFor(400);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(Form().MainActive);
    EXPECT_EQ(WindowShown, 1);
    EXPECT_TRUE(MainWindow().visible);
    EXPECT_EQ(MainWindow().bounds, (quorvel::backend::Rect{349, 107, 349 + 140, 107 + 115}));  // three gauges
    EXPECT_FALSE(Form().Gauges[3]->Visible());
    EXPECT_EQ(Form().Panel4->Color(), clSilver);
    EXPECT_TRUE(Contains(StoredSettings(), "\"Drive Enable Show\"=\"@AB DEFGHIJKLMNOPQRSTUVWXYZ\""))
        << StoredSettings();
}

}  // namespace
}  // namespace quorvel::testing

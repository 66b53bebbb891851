// The program's start: the order of the start-up steps, the first show, a second instance, a
// modified image, and the end.
#include <gtest/gtest.h>

#include "GaugesMy/GaugesMy.h"
#include "Unit2/Options.h"
#include "Unit2/Settings.h"
#include "app/multinst.h"
#include "tests/main/MainWindowFixture.h"

namespace quorvel::testing {
namespace {

bool Modified() { return false; }
bool Intact() { return true; }

using StartUp = MainWindowTest;

// The stored mask hides slot 1. Were the settings read before the item table was filled, the
// enumeration would show it again; were the layout made before the settings, its gauge would
// stand in the window; were the first refresh made before the layout, no capacity would be
// known and the captions would read "NO".
TEST_F(StartUp, ItemTableThenSettingsThenLayoutThenFirstRefresh) {
    StoreSettings("@ BCDEFGHIJKLMNOPQRSTUVWXYZ", 1, 1);
    Start();

    EXPECT_TRUE(MonitorSlots[1].Present);
    EXPECT_FALSE(MonitorSlots[1].Shown);
    EXPECT_FALSE(Form().Gauges[1]->Visible());
    EXPECT_EQ(Form().Gauges[2]->Top(), 25);
    EXPECT_EQ(Form().Height(), 115);  // three gauges in full mode
    EXPECT_EQ(Form().Gauges[2]->Caption(), "Swap 1 Mb");
    EXPECT_EQ(Form().Gauges[3]->Caption(), "C: 3.9 Mb");
    EXPECT_EQ(Form().Gauges[3]->Progress(), 50);
    EXPECT_EQ(Form().Gauges[0]->Caption(), "Total Memory");
    EXPECT_EQ(Form().Gauges[0]->Progress(), 37);
}

// After start-up the window is on the screen at its place, above ordinary windows, without a
// taskbar entry and without the focus, which stays where it was.
TEST_F(StartUp, FirstShowLeavesTheWindowUnfocusedWithoutTaskbarEntry) {
    TForm* other = new TForm(nullptr);
    other->SetBounds(0, 0, 300, 300);
    other->Show();
    Pump();
    const quorvel::backend::WindowId focused = display().focusedWindow();
    ASSERT_EQ(focused, WindowIdOf(*other));

    Start();
    const quorvel::backend::headless::HeadlessWindow& window = MainWindow();
    EXPECT_TRUE(window.visible);
    EXPECT_TRUE(window.stayOnTop);
    EXPECT_FALSE(window.taskbar);
    // Four gauges in full mode: 137 pixels high.
    EXPECT_EQ(window.bounds, (quorvel::backend::Rect{349, 107, 349 + 140, 107 + 137}));
    EXPECT_EQ(window.title, "Quorvel by Orvanek");
    EXPECT_EQ(display().focusedWindow(), focused);
    EXPECT_FALSE(Form().Visible());
    EXPECT_EQ(WindowShown, 1);
    EXPECT_FALSE(Form().Timer2->Enabled());
    EXPECT_EQ(Application->Title(), "Quorvel by Orvanek");
    EXPECT_EQ(Application->Hint, "by Orvanek");

    // The refresh tick raises the window twice a second; the focus stays.
    RunFor(1200);
    EXPECT_EQ(display().focusedWindow(), focused);
    delete other;
}

TEST_F(StartUp, TrayIconCarriesTheFormIconAndTheTip) {
    Start();
    const auto icons = display().trayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].spec.tip, "Quorvel by Orvanek :))) dev@quorvel.org");
    EXPECT_EQ(icons[0].spec.icon.width, Form().Icon()->Width());
    EXPECT_FALSE(Form().Icon()->Empty());
    EXPECT_FALSE(Application->Icon()->Empty());
}

struct WrongTypeCase {
    const char* name;
    std::string values;  // the lines under the key
    std::vector<std::string> messages;
    bool titleHidden;
};

void PrintTo(const WrongTypeCase& c, std::ostream* os) { *os << c.name; }

class StartUpWithAWrongType : public MainWindowTest, public ::testing::WithParamInterface<WrongTypeCase> {};

// A stored value of the wrong type never stops the start: a wrongly typed mask is said once in
// the error box, a wrongly typed flag silently takes its default, and the start goes on with
// the layout, the tray icon and the show. The next save stores every value with its own type.
TEST_P(StartUpWithAWrongType, SaysWhatItMustAndFinishesTheStart) {
    StoreHive("REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvanek\\Quorvel]\n" + GetParam().values);
    Start();
    std::vector<std::string> said;
    for (const auto& message : shownMessages) {
        EXPECT_EQ(message.caption, "Quorvel by Orvanek");
        said.push_back(message.text);
    }
    EXPECT_EQ(said, GetParam().messages);
    EXPECT_EQ(TitleHidden, GetParam().titleHidden);
    EXPECT_FALSE(CompactMode);
    EXPECT_TRUE(Form().MainActive);
    EXPECT_NE(TrayIconId(), 0u);
    EXPECT_TRUE(MainWindow().visible);
    EXPECT_EQ(WindowShown, 1);
    // Laid out: every gauge shown, in full mode (not the 184 x 266 of the form as designed): four
    // gauges, 137 pixels high.
    EXPECT_EQ(MainWindow().bounds, (quorvel::backend::Rect{349, 107, 349 + 140, 107 + 137}));
    EXPECT_EQ(Form().Gauges[3]->Caption(), "C: 3.9 Mb");

    // "X" goes with a hidden title row; the tray menu is always there.
    Form().CLOSE1->Click();
    RunFor(10);
    EXPECT_TRUE(Application->Terminated());
    const std::string stored = StoredSettings();
    EXPECT_NE(stored.find("\"Drive Enable Show\"=\"@ABCDEFGHIJKLMNOPQRSTUVWXYZ\""), std::string::npos)
        << stored;
    EXPECT_NE(stored.find(GetParam().titleHidden ? "\"Show Title\"=dword:00000000"
                                                 : "\"Show Title\"=dword:00000001"),
              std::string::npos)
        << stored;
    EXPECT_NE(stored.find("\"Show Procents\"=dword:00000001"), std::string::npos) << stored;
}

const std::vector<std::string> kMaskSaid = {"Invalid data type for 'Drive Enable Show'"};

INSTANTIATE_TEST_SUITE_P(
    Values, StartUpWithAWrongType,
    ::testing::Values(
        WrongTypeCase{"MaskAsNumber", "\"Drive Enable Show\"=dword:00000001\n", kMaskSaid, false},
        WrongTypeCase{"MaskAsNumberTitleHidden",
                      "\"Show Title\"=dword:00000000\n\"Drive Enable Show\"=dword:00000001\n", kMaskSaid,
                      true},
        WrongTypeCase{"MaskAsBinary", "\"Drive Enable Show\"=hex:40,41,20\n", kMaskSaid, false},
        WrongTypeCase{"TitleAsString", "\"Show Title\"=\"0\"\n", {}, false},
        WrongTypeCase{"ProcentsAsBinary", "\"Show Procents\"=hex:00\n", {}, false},
        WrongTypeCase{"AllThreeWrong",
                      "\"Drive Enable Show\"=dword:0\n\"Show Title\"=hex(7):00,00\n\"Show Procents\"=\"\"\n",
                      kMaskSaid, false}),
    [](const ::testing::TestParamInfo<WrongTypeCase>& test) { return test.param.name; });

// The error box runs a message loop while the start waits for it: meanwhile neither the first
// show's tick nor the refresh tick may put the window on the screen before it is laid out.
TEST_F(StartUp, NoHalfBuiltWindowShowsWhileTheStartWaitsForTheErrorBox) {
    StoreHive(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvanek\\Quorvel]\n\"Drive Enable "
        "Show\"=dword:00000001\n");
    bool shownDuringTheBox = true;
    std::string captionDuringTheBox;
    Application->OnShowMessage = [&](const std::string& caption, const std::string& text) {
        shownMessages.push_back(quorvel::testing::ShownMessage{caption, text});
        RunFor(2000);  // the user reads the box for two seconds
        shownDuringTheBox = MainWindow().visible;
        captionDuringTheBox = DiskSpace->Gauges[3]->Caption();
    };
    Start();
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_FALSE(shownDuringTheBox);
    EXPECT_EQ(captionDuringTheBox, "");
    EXPECT_TRUE(MainWindow().visible);
    EXPECT_EQ(MainWindow().bounds,
              (quorvel::backend::Rect{349, 107, 349 + 140, 107 + 137}));  // four gauges, full mode
    EXPECT_EQ(Form().Gauges[3]->Caption(), "C: 3.9 Mb");
}

TEST_F(StartUp, SecondInstanceBuildsNothingAndTouchesNothing) {
    const HANDLE running = CreateMutexA(nullptr, FALSE, InstanceName);
    EXPECT_EQ(StartMonitor(&Intact), TStartResult::SecondInstance);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_TRUE(display().trayIcons().empty());
    EXPECT_EQ(display().broadcasts().size(), 1u);
    EXPECT_EQ(StoredSettings(), "");
    CloseHandle(running);
}

TEST_F(StartUp, ModifiedImageShowsTheErrorAndBuildsNothing) {
    EXPECT_EQ(StartMonitor(&Modified), TStartResult::ModifiedImage);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, "The program file has been modified and will not run.");
    EXPECT_EQ(shownMessages[0].caption, "Quorvel by Orvanek");
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_TRUE(display().trayIcons().empty());
}

// The options form goes first: it frees the settings object; the main form frees the gauges,
// and its tray icon goes with it.
TEST_F(StartUp, ShutdownDestroysTheFormsLastCreatedFirst) {
    Start();
    std::vector<std::string> destroyed;
    Options->OnDestroy = [&](TObject* sender) {
        destroyed.push_back("Options");
        Options->FormDestroy(sender);
    };
    DiskSpace->OnDestroy = [&](TObject* sender) {
        destroyed.push_back(Settings == nullptr ? "DiskSpace after Settings" : "DiskSpace");
        DiskSpace->FormDestroy(sender);
    };
    EndMonitor();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"Options", "DiskSpace after Settings"}));
    EXPECT_TRUE(display().trayIcons().empty());
    EXPECT_EQ(Application->MainForm(), nullptr);
}

}  // namespace
}  // namespace quorvel::testing

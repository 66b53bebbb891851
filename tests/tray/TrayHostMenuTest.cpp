// The tray icon's menu as a panel that draws it itself shows it: the rows of the component's popup
// menu reach the notification area, and a row chosen there runs its item as the toolkit's own
// menu would, without opening that menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tray/TrayTestSupport.h"

namespace {

using quorvel::backend::TrayMenuItem;
using quorvel::backend::headless::TrayRequest;

class TrayHostMenuTest : public quorvel::testing::TrayTest {
protected:
    void SetUp() override {
        TrayTest::SetUp();
        icon = NewIcon();
        icon->SetIconVisible(true);
        tray = OnlyTrayIcon();
        menu = new TPopupMenu(owner.get());
        close = AddItem("C L O S E");
    }
    TMenuItem* AddItem(const std::string& caption) {
        auto* item = new TMenuItem(owner.get());
        item->Caption = caption;
        item->OnClick = [this](TObject* sender) { chosen.push_back(sender); };
        menu->Items()->Add(item);
        return item;
    }
    std::vector<TrayMenuItem> ShownMenu() { return display().trayIcons().front().spec.menu; }
    long MenuChanges() {
        long changes = 0;
        std::vector<TrayMenuItem> last;
        for (const auto& entry : display().trayLog()) {
            if (entry.request == TrayRequest::Modify && entry.spec.menu != last) ++changes;
            last = entry.spec.menu;
        }
        return changes;
    }

    TTrayNotifyIcon* icon = nullptr;
    quorvel::backend::TrayId tray = 0;
    TPopupMenu* menu = nullptr;
    TMenuItem* close = nullptr;
    std::vector<TObject*> chosen;
};

TEST_F(TrayHostMenuTest, TheRowsFollowThePopupMenuWithTheirState) {
    EXPECT_TRUE(ShownMenu().empty());
    TMenuItem* line = AddItem("-");
    TMenuItem* later = AddItem("Later");
    later->Enabled = false;
    TMenuItem* secret = AddItem("Secret");
    secret->Visible = false;

    icon->SetPopupMenu(menu);
    const std::vector<TrayMenuItem> expected{
        {close->Command(), "C L O S E", true, true, false},
        {line->Command(), "", true, true, true},
        {later->Command(), "Later", false, true, false},
        {secret->Command(), "Secret", true, false, false},
    };
    EXPECT_EQ(ShownMenu(), expected);
    std::vector<UINT> commands{close->Command(), line->Command(), later->Command(), secret->Command()};
    std::sort(commands.begin(), commands.end());
    EXPECT_EQ(std::adjacent_find(commands.begin(), commands.end()), commands.end()) << "commands repeat";
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0u), 0);

    // The same rows again (a new hint, the same menu) are not news for the panel.
    const long changes = MenuChanges();
    icon->SetHint("another tip");
    icon->SetPopupMenu(menu);
    EXPECT_EQ(MenuChanges(), changes);

    // Hidden and shown again, the icon comes back with its menu.
    icon->SetIconVisible(false);
    icon->SetIconVisible(true);
    EXPECT_EQ(ShownMenu(), expected);

    delete menu;
    EXPECT_TRUE(ShownMenu().empty());
}

TEST_F(TrayHostMenuTest, AChosenRowRunsItsItemOnceWithoutTheToolkitsMenu) {
    icon->SetPopupMenu(menu);
    auto* recorder = new quorvel::testing::WindowRecorder(IconManager->WindowHandle);
    display().trayMenuChoose(tray, close->Command());
    RunFor(100);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], close);
    // No menu window of ours opened, and nothing for the manager (no right press, no WM_USER).
    for (quorvel::backend::WindowId id : display().windowIds())
        EXPECT_NE(display().window(id).kind, quorvel::backend::WindowKind::Popup);
    EXPECT_TRUE(recorder->messages.empty());
    delete recorder;
}

// A panel may hold an older copy of the rows than the menu has now; the toolkit runs only items
// that are still there and can be chosen.
TEST_F(TrayHostMenuTest, OnlyAnItemTheUserCouldChooseRuns) {
    TMenuItem* later = AddItem("Later");
    later->Enabled = false;
    TMenuItem* secret = AddItem("Secret");
    secret->Visible = false;
    TMenuItem* gone = AddItem("Gone");
    icon->SetPopupMenu(menu);
    const UINT goneCommand = gone->Command();
    delete gone;
    for (const UINT command : {later->Command(), secret->Command(), goneCommand, 0u, 9999u}) {
        SCOPED_TRACE(command);
        PostMessageA(PopupListWindow(), WM_COMMAND, command, 0);
        display().trayMenuChoose(tray, command);
        RunFor(50);
        EXPECT_TRUE(chosen.empty());
    }
}

}  // namespace

// The user's commands when the settings cannot be written (read-only file or folder, full disk,
// a file of another owner, links that lead nowhere, a fifo or a folder in the file's place): the
// reason is shown once, then the command is carried out, and the store is left as it was.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "GaugesMy/GaugesMy.h"
#include "Unit2/Options.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/settings/FullDisk.h"
#include "tests/settings/UnwritableStores.h"

namespace quorvel::testing {
namespace {

const std::string kStored =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvanek\\Quorvel]\n"
    "\"Drive Enable Show\"=\"@ABCDEFGHIJKLMNOPQRSTUVWXYZ\"\n\"Show Title\"=dword:00000001\n"
    "\"Show Procents\"=dword:00000001\n";
constexpr const char* kSaveFailed = "Failed to set data for 'Drive Enable Show'";

enum class Way { CloseButton, TrayMenu };

void PrintTo(Way way, std::ostream* os) { *os << (way == Way::TrayMenu ? "TrayMenu" : "CloseButton"); }

class EndingUnsaved : public MainWindowTest,
                      public ::testing::WithParamInterface<std::tuple<UnwritableStore, Way>> {
protected:
    const UnwritableStore& Store() const { return std::get<0>(GetParam()); }
};

// "X" and the tray menu's C L O S E end the program although the save fails.
TEST_P(EndingUnsaved, SaysWhyOnceAndEnds) {
    Store().arrange(ConfigHome(), kStored);
    const std::string before = DescribeStore(ConfigHome());
    Start();
    ASSERT_TRUE(shownMessages.empty());
    {
        std::optional<FullDisk> full;
        if (Store().fullDisk) full.emplace(kFullDiskBytes);
        if (std::get<1>(GetParam()) == Way::TrayMenu) {
            Form().CLOSE1->Click();
        } else {
            Click(*Form().Panel3);
        }
        RunFor(10);
    }
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].caption, "Quorvel by Orvanek");
    EXPECT_EQ(shownMessages[0].text, kSaveFailed);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(display().trayIcons().empty());
    EXPECT_EQ(DescribeStore(ConfigHome()), before);
}

INSTANTIATE_TEST_SUITE_P(Stores, EndingUnsaved,
                         ::testing::Combine(::testing::ValuesIn(UnwritableStores()),
                                            ::testing::Values(Way::CloseButton, Way::TrayMenu)),
                         [](const ::testing::TestParamInfo<std::tuple<UnwritableStore, Way>>& test) {
                             return std::string(std::get<0>(test.param).name) +
                                    (std::get<1>(test.param) == Way::TrayMenu ? "_TrayMenu" : "_CloseButton");
                         });

class OptionsUnsaved : public MainWindowTest, public ::testing::WithParamInterface<UnwritableStore> {};

// The dialog's C L O S E: the choices apply to this run, the dialog closes and the main window
// comes back laid out by them; only the store keeps the old values.
TEST_P(OptionsUnsaved, SaysWhyOnceAndAppliesTheChoices) {
    GetParam().arrange(ConfigHome(), kStored);
    const std::string before = DescribeStore(ConfigHome());
    Start();
    After(300, [&] {
        std::optional<FullDisk> full;
        if (GetParam().fullDisk) full.emplace(kFullDiskBytes);
        Options->SourceBoxes[3]->SetChecked(false);
        Options->CB1->SetChecked(false);
        Options->Panel3Click(Options->Panel3);
    });
    Click(*Form().Panel4);
    RunFor(400);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, kSaveFailed);
    EXPECT_EQ(Options->ModalResult(), mrOk);
    EXPECT_FALSE(Options->Visible());
    EXPECT_FALSE(MonitorSlots[3].Shown);
    EXPECT_TRUE(CompactMode);
    EXPECT_TRUE(Form().MainActive);
    EXPECT_EQ(WindowShown, 1);
    EXPECT_TRUE(MainWindow().visible);
    EXPECT_EQ(MainWindow().bounds,
              (quorvel::backend::Rect{349, 107, 349 + 106, 107 + 96}));  // three gauges, compact
    EXPECT_FALSE(Form().Gauges[3]->Visible());
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(DescribeStore(ConfigHome()), before);
}

INSTANTIATE_TEST_SUITE_P(Stores, OptionsUnsaved, ::testing::ValuesIn(UnwritableStores()),
                         [](const ::testing::TestParamInfo<UnwritableStore>& test) {
                             return test.param.name;
                         });

using Ending = MainWindowTest;

// A second request to end while the first one's error box is up (the tray menu, or the end of
// the session) ends the program without a second save or a second box.
TEST_F(Ending, ASecondRequestWhileTheErrorIsShownEndsWithoutAnother) {
    BreakSettingsStore();
    Start();
    int requests = 0;
    Application->OnShowMessage = [&](const std::string& caption, const std::string& text) {
        shownMessages.push_back(quorvel::testing::ShownMessage{caption, text});
        if (++requests == 1) Form().CLOSE1->Click();
    };
    Click(*Form().Panel3);
    RunFor(10);
    EXPECT_EQ(shownMessages.size(), 1u);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(display().trayIcons().empty());
}

// The real error box, for a save that fails on the dialog's C L O S E. The refresh goes on raising
// the dialog every half second, and the box stays above it; the dialog takes no click (a second
// C L O S E brings no second box) until the box is answered.
TEST_F(Ending, AFailingSaveInTheDialogBlocksItUntilTheBoxIsAnswered) {
    BreakSettingsStore();
    Start();
    Application->OnShowMessage = nullptr;
    const auto modalForms = [] {
        std::vector<TCustomForm*> forms;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->Modal()) forms.push_back(Screen->Forms(i));
        return forms;
    };
    const auto above = [this](TCustomForm& upper, TCustomForm& lower) {
        const std::vector<quorvel::backend::WindowId> order = display().stackingOrder();
        const auto at = [&](TCustomForm& form) {
            return std::find(order.begin(), order.end(), WindowIdOf(form));
        };
        return at(upper) != order.end() && at(lower) != order.end() && at(upper) > at(lower);
    };
    TCheckBox* memory = Options->SourceBoxes[0];
    TCustomForm* box = nullptr;
    After(300, [&] { Click(*Options->Panel3); });
    // Three refresh ticks later.
    After(1800, [&] {
        const std::vector<TCustomForm*> modal = modalForms();
        ASSERT_EQ(modal.size(), 2u);
        box = modal[1];
        EXPECT_EQ(WindowOf(*box).owner, WindowIdOf(*Options));
        EXPECT_TRUE(above(*box, *Options));
        ASSERT_TRUE(memory->Checked());
        Click(*memory);
        Pause();
        Click(*Options->Panel3);
    });
    After(2800, [&] {
        EXPECT_EQ(modalForms().size(), 2u);
        EXPECT_TRUE(memory->Checked());
        EXPECT_TRUE(above(*box, *Options));
        EXPECT_FALSE(MainWindow().visible);
        display().keyDown(VK_RETURN);
        display().keyUp(VK_RETURN);
    });
    Click(*Form().Panel4);
    RunFor(3000);
    ASSERT_NE(box, nullptr);
    // Answered, the dialog's C L O S E goes on as before: the dialog ends and the window is back.
    EXPECT_FALSE(Options->Visible());
    EXPECT_TRUE(modalForms().empty());
    EXPECT_TRUE(Form().MainActive);
    EXPECT_TRUE(MainWindow().visible);
    EXPECT_FALSE(Application->Terminated());
}

// A settings file left owned by root by an earlier run as root, in the user's own folder: the
// user's "X" says why and ends, and the file stays as it was.
TEST_F(Ending, AFileOwnedByRootDoesNotKeepTheUserFromQuitting) {
    if (::getuid() != 0) GTEST_SKIP() << "only root can leave a file of another owner";
    constexpr uid_t kUser = 65534;
    constexpr gid_t kGroup = 65534;
    StoreHive(kStored);  // root's, 0600
    const std::filesystem::path config = ConfigHome();
    for (const std::filesystem::path& folder : {config.parent_path(), config, config / "quorvel"})
        ASSERT_EQ(::chown(folder.c_str(), kUser, kGroup), 0) << folder;
    Start();
    const std::string before = DescribeStore(config);

    const pid_t user = ::fork();
    ASSERT_GE(user, 0);
    if (user == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(kUser) != 0) ::_exit(2);
        Click(*Form().Panel3);
        RunFor(10);
        const bool said = shownMessages.size() == 1 && shownMessages[0].text == kSaveFailed;
        const bool ended = Application->Terminated() && display().trayIcons().empty();
        ::_exit(said && ended ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(user, &status, 0), user);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: the message or the end was missing; 2: could not become the user";
    EXPECT_EQ(DescribeStore(config), before);
}

}  // namespace
}  // namespace quorvel::testing

// TTrayNotifyIcon's requests to the notification area: which operation sends which request with
// which fields, what reaches the emulated tray, the tip's length, the popup menu reference.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/win/Icons.h"
#include "tests/tray/TrayTestSupport.h"

namespace {

using quorvel::testing::Request;
using quorvel::testing::TrayTest;

// Adding and deleting are expected to carry all three flags; a NIM_MODIFY carries just the flag of
// the field that changed.
constexpr UINT kAll = NIF_MESSAGE | NIF_ICON | NIF_TIP;

// Keeps message and flags in the order sent, so one comparison covers count, order and flags.
// Handles, ids and tip text are dropped here and checked by other tests.
std::vector<std::pair<DWORD, UINT>> Sent(const std::vector<Request>& requests) {
    std::vector<std::pair<DWORD, UINT>> sent;
    for (const Request& r : requests) sent.emplace_back(r.message, r.data.uFlags);
    return sent;
}

// A one-colour square picture.
void Paint(TIcon& icon, std::uint32_t argb, int size = 16) {
    icon.SetImage(size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), argb));
}

// One row of the table: `before` brings a fresh, hidden icon into its starting state and may be
// null, `action` is the step under test, and an empty `expected` means that no request may be
// sent.
struct RequestCase {
    const char* name;
    std::function<void(TTrayNotifyIcon&)> before;  // not recorded
    std::function<void(TTrayNotifyIcon&)> action;
    std::vector<std::pair<DWORD, UINT>> expected;
    friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
};

class RequestTable : public TrayTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(RequestTable, SendsExactlyTheExpectedRequests) {
    const RequestCase& c = GetParam();
    TTrayNotifyIcon* icon = NewIcon();
    if (c.before) c.before(*icon);
    // Whatever `before` sent is dropped here, so HideDeletes sees just its NIM_DELETE and not the
    // NIM_ADD from showing the icon.
    requests.clear();
    // The two destroying rows delete the icon inside this call, so `icon` may dangle afterwards
    // and the check reads the log alone.
    c.action(*icon);
    EXPECT_EQ(Sent(requests), c.expected);
}

const auto show = [](TTrayNotifyIcon& i) { i.SetIconVisible(true); };
// The TIcon dies when the lambda returns, so this works only while SetIcon takes a copy rather
// than keeping the pointer.
const auto setPicture = [](TTrayNotifyIcon& i) {
    TIcon picture;
    Paint(picture, 0xFF0000FF);
    i.SetIcon(&picture);
};

INSTANTIATE_TEST_SUITE_P(
    TrayIcon, RequestTable,
    ::testing::Values(
        RequestCase{"ShowAdds", nullptr, show, {{NIM_ADD, kAll}}},
        RequestCase{"ShowTwiceAddsOnce",
                    nullptr,
                    [](TTrayNotifyIcon& i) {
                        i.SetIconVisible(true);
                        i.SetIconVisible(true);
                    },
                    {{NIM_ADD, kAll}}},
        RequestCase{
            "HideDeletes", show, [](TTrayNotifyIcon& i) { i.SetIconVisible(false); }, {{NIM_DELETE, kAll}}},
        RequestCase{
            "HideWhileHiddenSendsNothing", nullptr, [](TTrayNotifyIcon& i) { i.SetIconVisible(false); }, {}},
        RequestCase{
            "LoadedWhileVisibleAddsAgain", show, [](TTrayNotifyIcon& i) { i.Loaded(); }, {{NIM_ADD, kAll}}},
        RequestCase{"LoadedWhileHiddenSendsNothing", nullptr, [](TTrayNotifyIcon& i) { i.Loaded(); }, {}},
        RequestCase{"PictureWhileVisibleModifiesTheIcon", show, setPicture, {{NIM_MODIFY, NIF_ICON}}},
        RequestCase{"SamePictureAgainStillModifies",
                    [](TTrayNotifyIcon& i) {
                        // The icon already shows this picture when the recorded step assigns it
                        // again. A request is still expected, so SetIcon must not skip equal
                        // pictures the way SetHint skips equal text.
                        show(i);
                        setPicture(i);
                    },
                    setPicture,
                    {{NIM_MODIFY, NIF_ICON}}},
        RequestCase{"PictureWhileHiddenSendsNothing", nullptr, setPicture, {}},
        RequestCase{"NewHintWhileVisibleModifiesTheTip",
                    show,
                    [](TTrayNotifyIcon& i) { i.SetHint("new"); },
                    {{NIM_MODIFY, NIF_TIP}}},
        RequestCase{"SameHintSendsNothing",
                    [](TTrayNotifyIcon& i) {
                        // Set while hidden, this text goes out with the NIM_ADD, so the recorded
                        // SetHint finds no difference and has nothing to send.
                        i.SetHint("same");
                        show(i);
                    },
                    [](TTrayNotifyIcon& i) { i.SetHint("same"); },
                    {}},
        RequestCase{
            "HintWhileHiddenSendsNothing", nullptr, [](TTrayNotifyIcon& i) { i.SetHint("later"); }, {}},
        RequestCase{"DestroyingAVisibleIconDeletesIt",
                    show,
                    [](TTrayNotifyIcon& i) { delete &i; },
                    {{NIM_DELETE, kAll}}},
        RequestCase{"DestroyingAHiddenIconSendsNothing", nullptr, [](TTrayNotifyIcon& i) { delete &i; }, {}}),
    [](const ::testing::TestParamInfo<RequestCase>& param_info) {
        // GoogleTest accepts only letters, digits and underscores here and needs unique names, so
        // a new row's name must keep to that.
        return std::string(param_info.param.name);
    });

TEST_F(TrayTest, EveryRequestNamesTheManagerWindowTheIconAndTheCallbackMessage) {
    TTrayNotifyIcon* first = NewIcon();
    // Both icons are made before either is shown because NewIcon() clears the log; creating this
    // one later would lose the first NIM_ADD.
    TTrayNotifyIcon* second = NewIcon();
    first->SetIconVisible(true);
    second->SetIconVisible(true);
    first->SetHint("tip");
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(TrayCallbackMessage, 0u);
    // RegisterWindowMessageA returns the same number for the same string throughout a session, so
    // registering the name again yields the value to compare with.
    EXPECT_EQ(TrayCallbackMessage, RegisterWindowMessageA("DOZ.TrayNotifyIconMsg"));
    for (const Request& r : requests) {
        // In the 32-bit layout with a 64-character tip, 88 bytes are six 4-byte fields plus the
        // tip: 24 + 64.
        EXPECT_EQ(r.data.cbSize, 88u);
        EXPECT_EQ(r.data.hWnd, IconManager->WindowHandle);
        EXPECT_EQ(r.data.uCallbackMessage, TrayCallbackMessage);
    }
    EXPECT_EQ(requests[0].data.uID, first->NotifyId());
    EXPECT_EQ(requests[1].data.uID, second->NotifyId());
    EXPECT_NE(first->NotifyId(), second->NotifyId());
    EXPECT_EQ(requests[2].data.uID, first->NotifyId());
    EXPECT_EQ(display().trayIcons().size(), 2u);
}

TEST_F(TrayTest, AHintSetWhileHiddenArrivesWithTheNextAdd) {
    TTrayNotifyIcon* icon = NewIcon();
    icon->SetHint("Quorvel");
    icon->SetIconVisible(true);
    icon->SetIconVisible(false);
    icon->SetHint("Quorvel later");
    EXPECT_TRUE(display().trayIcons().empty());
    icon->SetIconVisible(true);
    ASSERT_EQ(display().trayIcons().size(), 1u);
    EXPECT_EQ(display().trayIcons()[0].spec.tip, "Quorvel later");
    ASSERT_EQ(display().trayLog().size(), 3u);  // add, remove, add: nothing for the hidden changes
}

struct TipCase {
    std::string hint;
    std::string shown;
    friend void PrintTo(const TipCase& c, std::ostream* os) { *os << c.hint.size() << " characters"; }
};

class TipTable : public TrayTest, public ::testing::WithParamInterface<TipCase> {};

TEST_P(TipTable, TheTipIsTheHintUpToItsFirstNulAndAtMost63Characters) {
    const TipCase& c = GetParam();
    TTrayNotifyIcon* icon = NewIcon();
    icon->SetHint(c.hint);
    icon->SetIconVisible(true);
    ASSERT_EQ(requests.size(), 1u);
    // Compared twice: once in the request as the component sent it, once in what the emulated tray
    // took from it.
    EXPECT_EQ(requests[0].tip(), c.shown);
    EXPECT_EQ(display().trayIcons().at(0).spec.tip, c.shown);
    EXPECT_EQ(icon->Hint(), c.hint);  // the property keeps the whole text
}

// The rows sit around the limit: 63 characters pass whole, 64 lose the last one, and 200 keep the
// first 63. The last row gives its length explicitly (4 + 1 + 5 = 10), because a std::string made
// from the bare literal would already end at the NUL.
INSTANTIATE_TEST_SUITE_P(TrayIcon, TipTable,
                         ::testing::Values(TipCase{"", ""},
                                           TipCase{std::string(63, 'a'), std::string(63, 'a')},
                                           TipCase{std::string(63, 'a') + "b", std::string(63, 'a')},
                                           TipCase{std::string(200, 'c'), std::string(63, 'c')},
                                           TipCase{std::string("left\0right", 10), "left"}));

TEST_F(TrayTest, WithoutAPictureTheStockIconIsShownAndAnAssignedPictureIsCopied) {
    TTrayNotifyIcon* icon = NewIcon();
    const HICON stock = LoadIconA(0, IDI_WINLOGO);
    ASSERT_NE(stock, 0u);
    EXPECT_EQ(icon->CurrentIconHandle(), stock);
    icon->SetIconVisible(true);
    EXPECT_EQ(requests.back().data.hIcon, stock);
    EXPECT_EQ(display().trayIcons().at(0).spec.icon.argb, IconImageOf(stock)->argb);

    HICON given = 0;
    {
        TIcon picture;
        Paint(picture, 0xFF00FF00, 8);
        given = picture.Handle();
        icon->SetIcon(&picture);
    }
    // The component holds a copy of its own: the given picture is gone, its copy is still shown.
    EXPECT_NE(icon->CurrentIconHandle(), given);
    EXPECT_EQ(requests.back().data.hIcon, icon->CurrentIconHandle());
    const quorvel::backend::Image shown = display().trayIcons().at(0).spec.icon;
    EXPECT_EQ(shown.width, 8);
    EXPECT_EQ(shown.argb, std::vector<std::uint32_t>(64, 0xFF00FF00));

    icon->SetIcon(nullptr);  // empty again: back to the stock picture
    EXPECT_EQ(requests.back().data.hIcon, stock);
}

TEST_F(TrayTest, DestroyingThePopupMenuClearsTheReference) {
    TTrayNotifyIcon* icon = NewIcon();
    auto* menu = new TPopupMenu(owner.get());
    icon->SetPopupMenu(menu);
    EXPECT_EQ(icon->PopupMenu(), menu);
    // The menu goes while its owner and the icon live on, so the icon has to learn of the
    // deletion; otherwise PopupMenu() would return a dangling pointer.
    delete menu;
    EXPECT_EQ(icon->PopupMenu(), nullptr);
}

TEST_F(TrayTest, HideTaskShowsAndHidesTheApplicationWindowOutsideTheDesigner) {
    struct DesignedIcon : TTrayNotifyIcon {
        using TComponent::SetDesigning;
        using TTrayNotifyIcon::TTrayNotifyIcon;
    };
    TTrayNotifyIcon* icon = NewIcon();
    const HWND application = Application->Handle();
    icon->SetHideTask(true);
    EXPECT_FALSE(IsWindowVisible(application));
    icon->SetHideTask(false);
    EXPECT_TRUE(IsWindowVisible(application));
    // Hidden again before the designer part: if the designed icon's SetHideTask(false) acted, it
    // would show the window, which could not be noticed with the window already visible.
    icon->SetHideTask(true);
    EXPECT_FALSE(IsWindowVisible(application));

    auto* designed = new DesignedIcon(owner.get());
    designed->SetDesigning(true);
    designed->SetHideTask(true);
    designed->SetHideTask(false);
    EXPECT_FALSE(IsWindowVisible(application));
    EXPECT_FALSE(designed->HideTask());
}

TEST_F(TrayTest, FinalizationReleasesTheManagerWindow) {
    // Copied first, because finalization sets IconManager to null and the handle could not be read
    // from it afterwards.
    const HWND window = IconManager->WindowHandle;
    EXPECT_TRUE(IsWindow(window));
    TrayIconFinalization();
    EXPECT_EQ(IconManager, nullptr);
    EXPECT_FALSE(IsWindow(window));
    TrayIconInitialization();  // for TearDown
}

}  // namespace

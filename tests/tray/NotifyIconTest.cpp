// Shell_NotifyIconA on the emulated tray: the table of icons, refused requests, the fields each
// request carries, and the callback messages made from the tray's mouse actions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/vcl/Forms.h"
#include "platform/win/Icons.h"
#include "platform/win/ShellApi.h"
#include "tests/support/ToolkitFixture.h"

namespace {

using quorvel::backend::MouseButton;

constexpr UINT kCallback = WM_USER + 7;

// One callback message as the window received it. The defaulted comparison lets a test check the
// whole sequence, order included, with one EXPECT_EQ.
struct Callback {
    WPARAM id;
    LPARAM mouse;
    bool operator==(const Callback&) const = default;
};

class NotifyIconTest : public quorvel::testing::ToolkitTest {
protected:
    void SetUp() override {
        // The base goes first because it ends the window services of the previous test and starts
        // new ones, and the window has to belong to the new ones.
        ToolkitTest::SetUp();
        window = AllocateHWnd([this](TMessage& m) {
            if (m.Msg == kCallback) callbacks.push_back(Callback{m.WParam, m.LParam});
        });
    }
    void TearDown() override {
        // Undone in reverse order, while the application still exists.
        DeallocateHWnd(window);
        ToolkitTest::TearDown();
    }
    // Fills the tip and the callback message whatever the flags say, so a test can pass a value
    // that its flags do not announce and check that it is ignored.
    NOTIFYICONDATAA Data(UINT id, UINT flags, const char* tip = "") {
        NOTIFYICONDATAA data;
        data.cbSize = NOTIFYICONDATAA_V1_SIZE;
        data.hWnd = window;
        data.uID = id;
        data.uFlags = flags;
        data.uCallbackMessage = kCallback;
        std::strncpy(data.szTip, tip, sizeof data.szTip - 1);
        return data;
    }
    BOOL Send(DWORD message, const NOTIFYICONDATAA& data) { return Shell_NotifyIconA(message, &data); }

    HWND window = 0;
    std::vector<Callback> callbacks;
};

TEST_F(NotifyIconTest, RefusesWhatTheTableDoesNotAllow) {
    const NOTIFYICONDATAA icon = Data(1, NIF_MESSAGE | NIF_TIP, "tip");
    NOTIFYICONDATAA otherSize = Data(2, NIF_MESSAGE);
    // Four bytes more than the full structure, so the size matches no layout and the request is
    // refused although its other fields are in order.
    otherSize.cbSize = sizeof(NOTIFYICONDATAA) + 4;

    EXPECT_FALSE(Send(NIM_MODIFY, icon));  // not added yet
    EXPECT_FALSE(Send(NIM_DELETE, icon));
    EXPECT_FALSE(Send(NIM_ADD, otherSize));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, nullptr));
    EXPECT_FALSE(Send(7, icon));
    // Refused requests must leave no trace on the display, not even a log entry.
    EXPECT_TRUE(display().trayLog().empty());

    EXPECT_TRUE(Send(NIM_ADD, icon));
    EXPECT_FALSE(Send(NIM_ADD, icon));             // the pair (window, id) is taken
    EXPECT_TRUE(Send(NIM_ADD, Data(2, NIF_TIP)));  // another id on the same window is not
    EXPECT_TRUE(Send(NIM_DELETE, icon));
    EXPECT_FALSE(Send(NIM_DELETE, icon));
    // Two adds and one delete succeeded, and the refused requests in between are not logged. The
    // icon left is the one with id 2.
    EXPECT_EQ(display().trayLog().size(), 3u);
    EXPECT_EQ(display().trayIcons().size(), 1u);
}

// The flags decide what a change touches, not the values: a zero hIcon without NIF_ICON leaves the
// picture alone, while the same zero with NIF_ICON removes it.
TEST_F(NotifyIconTest, AChangeKeepsTheFieldsItDoesNotCarry) {
    TIcon picture;
    // Two pixels with different colours and alpha values, so a swapped order or a lost alpha
    // channel would show in the comparison below.
    picture.SetImage(2, 1, {0xFF112233, 0x80445566});
    NOTIFYICONDATAA data = Data(1, NIF_TIP | NIF_ICON, "first");
    data.hIcon = picture.Handle();
    ASSERT_TRUE(Send(NIM_ADD, data));

    NOTIFYICONDATAA tipOnly = Data(1, NIF_TIP, "second");
    tipOnly.hIcon = 0;  // not carried: the picture stays
    ASSERT_TRUE(Send(NIM_MODIFY, tipOnly));
    // Held as a copy, so it still describes this state after the next change.
    const quorvel::backend::TrayIconSpec shown = display().trayIcons().at(0).spec;
    EXPECT_EQ(shown.tip, "second");
    EXPECT_EQ(shown.icon.width, 2);
    EXPECT_EQ(shown.icon.argb, (std::vector<std::uint32_t>{0xFF112233, 0x80445566}));

    ASSERT_TRUE(Send(NIM_MODIFY, Data(1, NIF_ICON, "not carried")));  // hIcon 0: no picture
    EXPECT_EQ(display().trayIcons().at(0).spec.tip, "second");
    EXPECT_EQ(display().trayIcons().at(0).spec.icon.width, 0);
}

TEST_F(NotifyIconTest, ATipCutInsideACharacterReachesTheDisplayWithoutThePiece) {
    // 62 letters and the first byte of a two-byte character fill the 63 bytes the tip holds.
    std::string tip(62, 'a');
    // This makes 64 bytes. Data copies 63 of them, which keeps \xC3 and loses \xA9, so 62 letters
    // are expected on the display.
    tip += "\xC3\xA9";
    ASSERT_TRUE(Send(NIM_ADD, Data(1, NIF_TIP, tip.c_str())));
    EXPECT_EQ(display().trayIcons().at(0).spec.tip, std::string(62, 'a'));

    // The counterpart: a complete two-byte character at the end must survive, so the trimming may
    // not simply drop trailing bytes above 0x7F.
    ASSERT_TRUE(Send(NIM_MODIFY, Data(1, NIF_TIP, "caf\xC3\xA9")));
    EXPECT_EQ(display().trayIcons().at(0).spec.tip, "caf\xC3\xA9");
}

// One row of the table: script plays mouse actions on the tray icon, and expected lists the mouse
// messages that must arrive, in order.
struct MouseCase {
    const char* name;
    std::function<void(quorvel::backend::headless::HeadlessBackend&, quorvel::backend::TrayId)> script;
    std::vector<LPARAM> expected;
    friend void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }
};

class MouseTable : public NotifyIconTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseTable, TrayActionsArriveAsTheShellsMouseMessages) {
    ASSERT_TRUE(Send(NIM_ADD, Data(5, NIF_MESSAGE)));
    // The script gets the display's own id for the icon, which is separate from the 5 given in the
    // request.
    GetParam().script(display(), display().trayIcons().at(0).id);
    // Handles the callbacks and leaves enough virtual time for a late or extra message to show up
    // and fail the comparison.
    RunFor(2000);
    std::vector<Callback> expected;
    for (LPARAM mouse : GetParam().expected) expected.push_back(Callback{5, mouse});
    EXPECT_EQ(callbacks, expected);
}

INSTANTIATE_TEST_SUITE_P(
    NotifyIcon, MouseTable,
    ::testing::Values(
        MouseCase{"LeftClick", [](auto& d, auto icon) { d.trayClick(icon); }, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        MouseCase{"LeftDoubleClick",
                  [](auto& d, auto icon) { d.trayDoubleClick(icon); },
                  {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        MouseCase{"TwoClicksFartherApartThanTheDoubleClickTime",
                  [](auto& d, auto icon) {
                      d.trayClick(icon);
                      // The double-click time is 500 ms, so 501 puts the second press just outside
                      // it and it counts as a new first press.
                      d.advance(501);
                      d.trayClick(icon);
                  },
                  {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        MouseCase{
            "ThreeQuickPressesMakeOneDoubleClick",
            [](auto& d, auto icon) {
                d.trayDoubleClick(icon);
                // A double click uses up both of its presses, so the third starts again as a plain
                // WM_LBUTTONDOWN even though it follows at once.
                d.trayClick(icon);
            },
            {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
        MouseCase{"RightTwice",
                  [](auto& d, auto icon) {
                      d.trayClick(icon, MouseButton::Right);
                      // The clock is not advanced between the clicks, so the second press becomes
                      // WM_RBUTTONDBLCLK; right clicks pair up just as left ones do.
                      d.trayClick(icon, MouseButton::Right);
                  },
                  {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP}},
        MouseCase{"DifferentButtonsMakeNoDoubleClick",
                  [](auto& d, auto icon) {
                      d.trayClick(icon);
                      // trayPress sends no release, which is why the expected list has no
                      // button-up message for the middle and right buttons.
                      d.trayPress(icon, MouseButton::Middle);
                      d.trayPress(icon, MouseButton::Right);
                  },
                  {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MBUTTONDOWN, WM_RBUTTONDOWN}}),
    [](const ::testing::TestParamInfo<MouseCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(NotifyIconTest, CallbacksGoOnlyToIconsThatAskedAndCarryTheirOwnId) {
    ASSERT_TRUE(Send(NIM_ADD, Data(1, NIF_TIP)));  // no callback message
    ASSERT_TRUE(Send(NIM_ADD, Data(2, NIF_MESSAGE)));
    // A copy of the list, so the id of the second icon can still be read from it after that icon
    // is deleted.
    const auto icons = display().trayIcons();
    ASSERT_EQ(icons.size(), 2u);
    for (const auto& icon : icons) display().trayPress(icon.id);
    RunFor(100);
    // Both icons were pressed, but only the one added with NIF_MESSAGE reports, and it does so
    // under its own id, 2.
    EXPECT_EQ(callbacks, (std::vector<Callback>{{2, WM_LBUTTONDOWN}}));

    // After its removal an icon's late events are dropped.
    const quorvel::backend::TrayId second = icons[1].id;
    // No flags are needed: a removal finds its icon by window and id alone.
    ASSERT_TRUE(Send(NIM_DELETE, Data(2, 0)));
    display().trayPress(second);
    RunFor(100);
    // Still the one callback from before; the press after the removal added none.
    EXPECT_EQ(callbacks.size(), 1u);
}

// A plain TEST without the toolkit fixture, so it sets up no display or application for itself.
TEST(StockIcons, TheWindowsLogoIsOneSharedPictureOfOurOwn) {
    const HICON logo = LoadIconA(0, IDI_WINLOGO);
    ASSERT_NE(logo, 0u);
    // A second load must return the same handle, not a new copy.
    EXPECT_EQ(LoadIconA(0, IDI_WINLOGO), logo);
    const IconImage* image = IconImageOf(logo);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 32);
    ASSERT_EQ(image->argb.size(), 32u * 32u);
    // Transparent corners around an opaque picture.
    EXPECT_EQ(image->argb.front() >> 24, 0u);
    // Index 528 is row 16, column 16, next to the centre; the shift by 24 leaves only the alpha
    // byte.
    EXPECT_EQ(image->argb[16 * 32 + 16] >> 24, 0xFFu);

    EXPECT_EQ(LoadIconA(0, 32512), 0u);               // not one we have
    EXPECT_EQ(LoadIconA(0x400000, IDI_WINLOGO), 0u);  // modules have no icons here
}

}  // namespace

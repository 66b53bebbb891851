// Mouse actions on the tray icon, on the virtual clock: a click fires one double-click time after
// the press, a double click fires only OnDblClick, a right press opens the menu at the pointer.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tray/TrayTestSupport.h"

namespace {

using quorvel::backend::MouseButton;

class TrayClickTest : public quorvel::testing::TrayTest {
protected:
    void SetUp() override {
        TrayTest::SetUp();
        CreateIcon();
    }
    void CreateIcon() {
        icon = NewIcon();
        icon->OnClick = [this](TObject* sender) {
            EXPECT_EQ(sender, icon);
            clicks.push_back(display().now());
        };
        icon->OnDblClick = [this](TObject* sender) {
            EXPECT_EQ(sender, IconManager);
            doubleClicks.push_back(display().now());
        };
        icon->SetIconVisible(true);
        tray = OnlyTrayIcon();
        Pump();
    }
    // A callback as the shell would post it, for presses the shell itself would never report.
    void Post(LPARAM mouseMessage) {
        PostMessageA(IconManager->WindowHandle, TrayCallbackMessage, icon->NotifyId(), mouseMessage);
    }

    TTrayNotifyIcon* icon = nullptr;
    quorvel::backend::TrayId tray = 0;
    std::vector<quorvel::backend::Millis> clicks;
    std::vector<quorvel::backend::Millis> doubleClicks;
};

TEST_F(TrayClickTest, ALonePressFiresOnClickOnceOneDoubleClickTimeAfterThePress) {
    const quorvel::backend::Millis pressed = display().now();
    display().trayPress(tray);
    RunFor(499);
    EXPECT_TRUE(clicks.empty());
    RunFor(1);
    EXPECT_EQ(clicks, std::vector<quorvel::backend::Millis>{pressed + 500});
    RunFor(2000);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(doubleClicks.empty());
}

TEST_F(TrayClickTest, TheClickCountsFromThePressNotFromTheRelease) {
    const quorvel::backend::Millis pressed = display().now();
    display().trayPress(tray);
    RunFor(300);
    display().trayRelease(tray);
    RunFor(1000);
    EXPECT_EQ(clicks, std::vector<quorvel::backend::Millis>{pressed + 500});
}

TEST_F(TrayClickTest, TheClickTimerTakesTheSystemDoubleClickTime) {
    owner.reset();
    owner = std::make_unique<TComponent>(nullptr);
    display().setDoubleClickTime(250);
    CreateIcon();
    const quorvel::backend::Millis pressed = display().now();
    display().trayClick(tray);
    RunFor(1000);
    EXPECT_EQ(clicks, std::vector<quorvel::backend::Millis>{pressed + 250});
}

TEST_F(TrayClickTest, ADoubleClickFiresOnlyOnDblClickAtTheSecondPressAndClicksWorkAgainAfter) {
    const quorvel::backend::Millis first = display().now();
    display().trayDoubleClick(tray);
    RunFor(2000);
    EXPECT_EQ(doubleClicks, std::vector<quorvel::backend::Millis>{
                                first + quorvel::backend::headless::HeadlessBackend::kDoubleClickGap});
    EXPECT_TRUE(clicks.empty());

    const quorvel::backend::Millis later = display().now();
    display().trayClick(tray);
    RunFor(1000);
    EXPECT_EQ(clicks, std::vector<quorvel::backend::Millis>{later + 500});
    EXPECT_EQ(doubleClicks.size(), 1u);
}

TEST_F(TrayClickTest, ASecondPressWhileTheTimerRunsDoesNotPostponeIt) {
    const quorvel::backend::Millis pressed = display().now();
    Post(WM_LBUTTONDOWN);
    RunFor(300);
    Post(WM_LBUTTONDOWN);
    RunFor(1000);
    EXPECT_EQ(clicks, std::vector<quorvel::backend::Millis>{pressed + 500});
}

TEST_F(TrayClickTest, ADoubleClickWithoutARunningTimerSwallowsTheNextClick) {
    Post(WM_LBUTTONDBLCLK);
    RunFor(1000);
    EXPECT_EQ(doubleClicks.size(), 1u);
    display().trayClick(tray);
    RunFor(1000);
    EXPECT_TRUE(clicks.empty());
    display().trayClick(tray);
    RunFor(1000);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(TrayClickTest, CallbacksForUnknownIconsAndOtherMouseMessagesAreIgnored) {
    const UINT gone = icon->NotifyId();
    PostMessageA(IconManager->WindowHandle, TrayCallbackMessage, gone + 1000, WM_LBUTTONDOWN);
    PostMessageA(IconManager->WindowHandle, TrayCallbackMessage, gone + 1000, WM_LBUTTONDBLCLK);
    for (LPARAM other : {WM_MOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_RBUTTONDBLCLK})
        Post(other);
    RunFor(1000);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(doubleClicks.empty());

    // A callback that was on its way when its icon went away.
    Post(WM_LBUTTONDOWN);
    delete icon;
    RunFor(1000);
    EXPECT_TRUE(clicks.empty());
}

// A right press: the menu at the pointer, its item's handler, then WM_USER to the manager window.
class TrayMenuTest : public TrayClickTest {
protected:
    void SetUp() override {
        TrayClickTest::SetUp();
        menu = new TPopupMenu(owner.get());
        item = new TMenuItem(owner.get());
        item->Caption = "C L O S E";
        menu->Items()->Add(item);
        recorder = std::make_unique<quorvel::testing::WindowRecorder>(IconManager->WindowHandle);
    }
    void TearDown() override {
        recorder.reset();
        TrayClickTest::TearDown();
    }
    // The visible popup windows of the emulated desktop.
    std::vector<quorvel::backend::headless::HeadlessWindow> Popups() {
        std::vector<quorvel::backend::headless::HeadlessWindow> popups;
        for (quorvel::backend::WindowId id : display().windowIds())
            if (display().window(id).kind == quorvel::backend::WindowKind::Popup &&
                display().window(id).visible)
                popups.push_back(display().window(id));
        return popups;
    }
    size_t UserMessages() const {
        return static_cast<size_t>(std::count(recorder->messages.begin(), recorder->messages.end(), WM_USER));
    }

    TPopupMenu* menu = nullptr;
    TMenuItem* item = nullptr;
    std::unique_ptr<quorvel::testing::WindowRecorder> recorder;
};

TEST_F(TrayMenuTest, ARightPressOpensTheMenuAtThePointerAndPostsWmUserAfterItCloses) {
    icon->SetPopupMenu(menu);
    bool ran = false;
    item->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, item);
        EXPECT_TRUE(Popups().empty());             // the menu has gone first
        EXPECT_EQ(display().grabbedWindow(), 0u);  // and let the pointer go
        EXPECT_EQ(UserMessages(), 0u);             // WM_USER comes after the handler
        ran = true;
    };
    display().mouseMove(400, 300);
    display().trayPress(tray, MouseButton::Right);
    // A timer of the application runs inside the menu's loop: it looks at the open menu, then
    // chooses the item.
    std::vector<quorvel::backend::Rect> opened;
    TTimer watch(nullptr);
    watch.SetInterval(5);
    watch.OnTimer = [&](TObject*) {
        watch.SetEnabled(false);
        for (const auto& popup : Popups()) opened.push_back(popup.bounds);
        EXPECT_NE(display().grabbedWindow(), 0u);
        display().click(420, 312);
    };
    RunFor(100);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].left, 400);
    EXPECT_EQ(opened[0].top, 300);
    EXPECT_TRUE(ran);
    EXPECT_EQ(UserMessages(), 1u);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(TrayMenuTest, ARightPressWithoutAMenuDoesNothing) {
    display().trayPress(tray, MouseButton::Right);
    RunFor(100);
    EXPECT_EQ(UserMessages(), 0u);

    // The same after the menu it had was destroyed.
    icon->SetPopupMenu(menu);
    delete menu;
    display().trayPress(tray, MouseButton::Right);
    RunFor(100);
    EXPECT_EQ(UserMessages(), 0u);
    EXPECT_EQ(display().grabbedWindow(), 0u);
    EXPECT_FALSE(Application->Terminated());  // no menu loop ran out of input
}

}  // namespace

// A toolkit test with the TrayIcon unit initialised, an owner for the components, and a record of
// every notification-area request as the component passed it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TrayIcon/TrayIcon.h"
#include "platform/win/shell/NotifyIconTesting.h"
#include "tests/support/ToolkitFixture.h"

namespace quorvel::testing {

struct Request {
    DWORD message = 0;
    NOTIFYICONDATAA data;
    std::string tip() const { return std::string(data.szTip); }
};

class TrayTest : public quorvel::testing::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        TrayIconInitialization();
        SetNotifyIconObserver([this](DWORD message, const NOTIFYICONDATAA& data) {
            requests.push_back(Request{message, data});
        });
        owner = std::make_unique<TComponent>(nullptr);
    }
    void TearDown() override {
        owner.reset();
        SetNotifyIconObserver({});
        TrayIconFinalization();
        ToolkitTest::TearDown();
    }

    // A new icon owned by `owner`, with the request log cleared.
    TTrayNotifyIcon* NewIcon() {
        auto* icon = new TTrayNotifyIcon(owner.get());
        requests.clear();
        return icon;
    }
    // The backend's id of the one icon in the emulated tray.
    quorvel::backend::TrayId OnlyTrayIcon() {
        const auto icons = display().trayIcons();
        EXPECT_EQ(icons.size(), 1u);
        return icons.empty() ? 0 : icons.front().id;
    }

    std::unique_ptr<TComponent> owner;
    std::vector<Request> requests;
};

// Every message that reaches a window, by subclassing it (the previous procedure still runs).
class WindowRecorder {
public:
    explicit WindowRecorder(HWND window);
    ~WindowRecorder();
    std::vector<UINT> messages;

private:
    static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_;
    WNDPROC previous_;
};

}  // namespace quorvel::testing

// The window services live from InitWindowServices to EndWindowServices, one set per backend:
// nothing of one backend's windows, timers or messages reaches the next.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/win/WinUser.h"
#include "platform/win/user/WindowServices.h"

namespace {

quorvel::backend::headless::HeadlessBackend& StartOnNewBackend() {
    auto headless = std::make_unique<quorvel::backend::headless::HeadlessBackend>();
    quorvel::backend::headless::HeadlessBackend& display = *headless;
    quorvel::backend::installBackend(std::move(headless));
    InitWindowServices();
    return display;
}

HWND NewWindow() {
    CreateWindowParams params;
    params.bounds = RECT{10, 10, 60, 40};
    return CreateToolkitWindow(params, DefWindowProcA);
}

TEST(WindowServicesLifetime, EachBackendStartsWithAnEmptyTable) {
    EndWindowServices();
    StartOnNewBackend();
    const HWND first = NewWindow();
    ASSERT_TRUE(IsWindow(first));
    SetTimer(first, 1, 500, nullptr);
    PostMessageA(first, WM_USER, 0, 0);
    ASSERT_EQ(quorvel::user::Services().WindowCount(), 1u);

    EndWindowServices();
    quorvel::backend::headless::HeadlessBackend& second = StartOnNewBackend();
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(quorvel::user::Services().WindowCount(), 0u);
    EXPECT_EQ(quorvel::user::Services().TimerCount(), 0u);
    EXPECT_EQ(quorvel::user::Services().QueuedCount(), 0u);

    // A handle of the first backend's never comes back to name a window of the second.
    const HWND next = NewWindow();
    EXPECT_NE(next, first);
    EXPECT_EQ(second.windowIds().size(), 1u);
}

}  // namespace

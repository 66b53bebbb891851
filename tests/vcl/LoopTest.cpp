// Timers on the virtual clock, modal loops, termination and the error box.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SysUtils.h"
#include "tests/support/ToolkitFixture.h"

namespace {

// Checks how timers, modal loops and the application's end work together. A test hands control to
// RunFor, ShowModal or Run, and mostly acts from a timer handler that fires inside that loop.
// ShowModal and Run return only once something ends them, so the timer that does so must be set up
// before the call.
class LoopTest : public quorvel::testing::ToolkitTest {};

TEST_F(LoopTest, TimersFireOnTheVirtualClockAndStopWhenDisabled) {
    TTimer fast(nullptr), slow(nullptr);
    fast.SetInterval(100);
    slow.SetInterval(250);
    int fastTicks = 0, slowTicks = 0;
    fast.OnTimer = [&](TObject*) { ++fastTicks; };
    slow.OnTimer = [&](TObject*) { ++slowTicks; };
    // Both ends count: a tick due exactly at 1000 ms still fires, giving 1000 / 100 = 10 and 1000
    // / 250 = 4.
    RunFor(1000);
    EXPECT_EQ(fastTicks, 10);
    EXPECT_EQ(slowTicks, 4);

    fast.SetEnabled(false);
    RunFor(1000);
    EXPECT_EQ(fastTicks, 10);
    EXPECT_EQ(slowTicks, 8);
}

TEST_F(LoopTest, EnablingARunningTimerDoesNotRestartIt) {
    TTimer timer(nullptr);
    timer.SetInterval(500);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    RunFor(300);
    // The tick is due at 500 ms and the run ends at 550. Had this call restarted the interval at
    // 300, the tick would move to 800 and the count would stay 0.
    timer.SetEnabled(true);
    RunFor(250);
    EXPECT_EQ(ticks, 1);
}

TEST_F(LoopTest, TimersKeepFiringInsideAModalLoop) {
    TForm dialog(nullptr);
    dialog.SetBounds(0, 0, 100, 100);
    TTimer timer(nullptr);
    timer.SetInterval(100);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        // The fifth tick sets the result that ends ShowModal, so no sixth tick is counted.
        if (++ticks == 5) dialog.SetModalResult(mrOk);
    };
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(dialog.Visible());
}

TEST_F(LoopTest, TerminateDuringAModalLoopEndsItWithCancel) {
    TForm dialog(nullptr);
    dialog.SetBounds(0, 0, 100, 100);
    TTimer timer(nullptr);
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject*) { Application->Terminate(); };
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(LoopTest, AnExceptionInAHandlerReachesTheErrorBoxAndTheLoopGoesOn) {
    Application->SetTitle("Test App");
    TTimer timer(nullptr);
    timer.SetInterval(100);
    int ticks = 0;
    timer.OnTimer = [&](TObject*) {
        // Only the first of three ticks throws. The two that follow show that neither the loop nor
        // the timer stopped.
        if (++ticks == 1) throw EInvalidOperation("it broke");
    };
    RunFor(300);
    EXPECT_EQ(ticks, 3);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].caption, "Test App");
    EXPECT_EQ(shownMessages[0].text, "it broke");
}

TEST_F(LoopTest, AWindowManagerCloseCancelsAModalDialogAndLeavesTheProgramRunning) {
    TForm dialog(nullptr);
    dialog.SetBounds(0, 0, 100, 100);
    TTimer timer(nullptr);
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject*) {
        // Switched off first, so that the close is requested just once.
        timer.SetEnabled(false);
        display().requestClose(WindowIdOf(dialog));
    };
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(LoopTest, LostDisplayEndsTheLoop) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 50, 50);
    form.Show();
    TTimer timer(nullptr);
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject*) { display().loseDisplay(); };
    // No form is closed and nothing calls Terminate here; losing the display alone must make Run
    // return.
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(DisplayLost());
}

TEST_F(LoopTest, ABroadcastFromAnotherProcessReachesTheApplicationWindow) {
    static UINT received = 0;
    // Static, because the window procedure below is a lambda turned into a plain function pointer
    // and so cannot capture. The reset keeps a repeated run in the same process from passing on an
    // old value.
    received = 0;
    const UINT message = RegisterWindowMessageA("Loop Test Message");
    SetWindowLongA(Application->Handle(), GWL_WNDPROC,
                   reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                       // Registered messages have numbers from 0xC000 up, so ordinary window
                       // messages do not overwrite the result.
                       if (m >= 0xC000) received = m;
                       return DefWindowProcA(w, m, wp, lp);
                   }));
    display().injectBroadcast(message, 0, 0);
    RunFor(10);
    EXPECT_EQ(received, message);
}

}  // namespace

// The single-instance guard on the headless desktop: the first instance subclasses the
// application window and holds the mutex; a later one asks it forward and ends.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/multinst.h"
#include "platform/vcl/Forms.h"
#include "tests/support/SimultaneousStarts.h"
#include "tests/support/ToolkitFixture.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::testing::ScopedEnv;
using quorvel::testing::TempTree;

namespace {

struct Seen {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
Seen lastSeen;

// Stands for the application window's own procedure, so we see what the guard passes on.
LRESULT RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    lastSeen = Seen{message, wParam, lParam};
    return 42;
}

class Multinst : public quorvel::testing::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        ::chmod(runtimeDir_.Root().c_str(), 0700);
        RunApplication = true;
        ActivationMessage = 0;
        InstanceMutex = 0;
        OldAppWndProc = nullptr;
        lastSeen = {};
        SetWindowLongA(Application->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc));
    }
    void TearDown() override {
        MultinstFinalization();
        if (InstanceMutex) CloseHandle(InstanceMutex);
        ToolkitTest::TearDown();
    }

    WNDPROC AppWndProc() const {
        return reinterpret_cast<WNDPROC>(GetWindowLongA(Application->Handle(), GWL_WNDPROC));
    }

    TempTree runtimeDir_;
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", runtimeDir_.Root()};
};

TEST_F(Multinst, FirstInstanceHoldsTheMutexAndAnswersThroughItsProcedure) {
    MultinstInitialization();

    EXPECT_TRUE(RunApplication);
    EXPECT_TRUE(Application->ShowMainForm);
    EXPECT_NE(ActivationMessage, 0u);
    EXPECT_EQ(ActivationMessage, RegisterWindowMessageA("Quorvel by Orvanek"));
    ASSERT_NE(InstanceMutex, 0u);
    const HANDLE seenByOthers = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, InstanceName);
    EXPECT_NE(seenByOthers, 0u);
    CloseHandle(seenByOthers);
    EXPECT_EQ(AppWndProc(), &ActivationWndProc);
    EXPECT_EQ(OldAppWndProc, &RecordingProc);
    EXPECT_TRUE(display().broadcasts().empty());

    // Other messages reach the previous procedure, with their parameters and its result.
    EXPECT_EQ(SendMessageA(Application->Handle(), WM_USER + 7, 3, 4), 42);
    EXPECT_EQ(lastSeen.message, WM_USER + 7);
    EXPECT_EQ(lastSeen.wParam, 3u);
    EXPECT_EQ(lastSeen.lParam, 4);

    MultinstFinalization();
    EXPECT_EQ(AppWndProc(), &RecordingProc);
}

TEST_F(Multinst, SecondInstanceAsksTheFirstForwardAndEnds) {
    // Any holder of the name counts as a running instance.
    const HANDLE firstInstance = CreateMutexA(nullptr, FALSE, InstanceName);
    ASSERT_NE(firstInstance, 0u);

    MultinstInitialization();

    EXPECT_FALSE(RunApplication);
    EXPECT_FALSE(Application->ShowMainForm);
    EXPECT_NE(InstanceMutex, 0u);
    const std::vector<quorvel::backend::headless::BroadcastRecord> expected = {{ActivationMessage, 0, 0}};
    EXPECT_EQ(display().broadcasts(), expected);
    EXPECT_EQ(AppWndProc(), &RecordingProc);
    EXPECT_EQ(OldAppWndProc, nullptr);
    Pump();
    EXPECT_TRUE(Application->Terminated());
    CloseHandle(firstInstance);
}

// Another start took the mutex between this start's look and its creation: this one is a
// second instance after all, asks the other forward and ends, its window procedure put back.
TEST_F(Multinst, AStartThatLosesTheCreationIsASecondInstance) {
    ActivationMessage = RegisterWindowMessageA(InstanceName);
    const HANDLE winner = CreateMutexA(nullptr, FALSE, InstanceName);
    ASSERT_NE(winner, 0u);

    BecomeFirstInstance();

    EXPECT_FALSE(RunApplication);
    EXPECT_FALSE(Application->ShowMainForm);
    const std::vector<quorvel::backend::headless::BroadcastRecord> expected = {{ActivationMessage, 0, 0}};
    EXPECT_EQ(display().broadcasts(), expected);
    EXPECT_EQ(AppWndProc(), &RecordingProc);
    EXPECT_EQ(OldAppWndProc, nullptr);
    Pump();
    EXPECT_TRUE(Application->Terminated());
    CloseHandle(winner);
}

// Twenty starts let go at the same moment, each running the guard as the program entry does:
// exactly one becomes the first instance, in every round, whatever the interleaving (with the
// guard that took the mutex in two steps, about one round in four had two or three).
TEST_F(Multinst, OfManySimultaneousStartsExactlyOneIsTheFirstInstance) {
    constexpr int kStarts = 20;
    constexpr int kRounds = 15;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string outcomes = quorvel::testing::RunSimultaneousStarts(kStarts, [] {
            MultinstInitialization();
            return RunApplication ? 'f' : 's';
        });
        EXPECT_EQ(outcomes.size(), static_cast<std::size_t>(kStarts));
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), 'f'), 1) << outcomes;
    }
}

TEST_F(Multinst, ActivationBringsTheMainFormForwardOnlyWhileItIsShown) {
    MultinstInitialization();
    TForm* mainForm = nullptr;
    Application->CreateForm(mainForm);
    mainForm->SetBounds(10, 10, 50, 50);
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        SetWindowPos(mainForm->Handle(), 0, 0, 0, 0, 0,
                     (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE |
                         SWP_NOZORDER);
        Pump();
        const std::size_t before = display().foregroundRequests().size();
        display().injectBroadcast(ActivationMessage, 0, 0);
        Pump();
        const auto& requests = display().foregroundRequests();
        ASSERT_EQ(requests.size(), before + (shown ? 1 : 0));
        if (shown) EXPECT_EQ(requests.back(), WindowIdOf(*mainForm));
        EXPECT_EQ(display().window(WindowIdOf(*mainForm)).visible, shown);
        // The activation message is answered here and not passed on.
        EXPECT_NE(lastSeen.message, ActivationMessage);
    }
}

}  // namespace

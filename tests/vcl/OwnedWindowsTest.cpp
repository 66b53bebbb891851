// Windows that belong to another: a dialog of the application belongs to the main form, the
// error box to the window it blocks. They stay above their owner and have no taskbar entry, and
// a modal box leaves the windows behind it without input until it is answered, as on Windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "tests/support/ToolkitFixture.h"

namespace {

using quorvel::backend::WindowId;

constexpr UINT kShowQuietly = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
constexpr UINT kRaise = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

class OwnedWindowsTest : public quorvel::testing::ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        Application->SetTitle("Test App");
        Application->CreateForm(main);
        Dress(*main, 100, 100, mainClicks);
        Application->CreateForm(dialog);
        Dress(*dialog, 400, 300, dialogClicks);
    }

    // A stay-on-top form covered by one panel that counts its clicks.
    static void Dress(TForm& form, int left, int top, int& clicks) {
        form.SetBounds(left, top, 300, 200);
        form.SetFormStyle(fsStayOnTop);
        auto* panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetAlign(alClient);
        panel->OnClick = [&clicks](TObject*) { ++clicks; };
    }

    // The main window shown as the program shows it: on the screen without the toolkit's mark.
    void ShowMainQuietly() {
        SetWindowPos(main->Handle(), HWND_TOPMOST, 0, 0, 0, 0, kShowQuietly & ~SWP_NOZORDER);
        Pump();
    }

    // The newest form: the error box while it is up.
    static TCustomForm* Newest() { return Screen->Forms(Screen->FormCount() - 1); }

    std::size_t StackIndex(WindowId window) {
        const std::vector<WindowId> order = display().stackingOrder();
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), window) - order.begin());
    }

    // Runs the steps one after another, 100 ms apart, from whichever loop runs then.
    void Steps(std::vector<std::function<void()>> steps) {
        steps_ = std::move(steps);
        stepTimer_ = std::make_unique<TTimer>(nullptr);
        stepTimer_->SetInterval(100);
        stepTimer_->OnTimer = [this](TObject*) {
            if (next_ < steps_.size()) {
                steps_[next_++]();
            } else if (++idle_ == 5) {
                // A loop still running now would run for ever on the virtual clock.
                ADD_FAILURE() << "the loops were still running half a second after the last step";
                Application->Terminate();
            }
        };
    }
    bool AllStepsRan() const { return next_ == steps_.size(); }

    TForm* main = nullptr;
    TForm* dialog = nullptr;
    int mainClicks = 0;
    int dialogClicks = 0;

private:
    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
    int idle_ = 0;
    std::unique_ptr<TTimer> stepTimer_;
};

TEST_F(OwnedWindowsTest, AnApplicationDialogBelongsToTheMainFormAndHasNoTaskbarEntry) {
    main->Show();
    dialog->Show();
    TForm loose(nullptr);
    loose.SetBounds(10, 10, 50, 50);
    loose.Show();
    Pump();
    EXPECT_EQ(WindowOf(*dialog).owner, WindowIdOf(*main));
    EXPECT_FALSE(WindowOf(*dialog).taskbar);
    EXPECT_TRUE(WindowOf(*dialog).visible);
    EXPECT_EQ(WindowOf(*main).owner, 0u);
    EXPECT_TRUE(WindowOf(*main).taskbar);
    EXPECT_EQ(WindowOf(loose).owner, 0u);
    EXPECT_TRUE(WindowOf(loose).taskbar);
}

// The refresh raises the window in charge every half second: what it owns comes along above it.
TEST_F(OwnedWindowsTest, RaisingTheOwnerKeepsTheDialogAboveIt) {
    ShowMainQuietly();
    dialog->Show();
    Pump();
    SetWindowPos(main->Handle(), HWND_TOP, 0, 0, 0, 0, kRaise);
    EXPECT_GT(StackIndex(WindowIdOf(*dialog)), StackIndex(WindowIdOf(*main)));
}

struct BlockCase {
    const char* name;
    bool dialogOpen;  // the box comes while a modal dialog is up; else over the main window alone
};

class ErrorBoxBlocks : public OwnedWindowsTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(ErrorBoxBlocks, TheWindowBehindUntilItIsAnswered) {
    Application->OnShowMessage = nullptr;  // the real box
    ShowMainQuietly();
    TForm* blocked = GetParam().dialogOpen ? dialog : main;
    int& blockedClicks = GetParam().dialogOpen ? dialogClicks : mainClicks;
    TCustomForm* box = nullptr;
    Steps({
        [&] {
            box = Newest();
            ASSERT_TRUE(box->Modal());
            EXPECT_EQ(WindowOf(*box).owner, WindowIdOf(*blocked));
            EXPECT_FALSE(WindowOf(*box).taskbar);
            // What the refresh does, to the window in charge and to the main window.
            SetWindowPos(blocked->Handle(), HWND_TOP, 0, 0, 0, 0, kRaise);
            SetWindowPos(main->Handle(), HWND_TOP, 0, 0, 0, 0, kRaise);
            EXPECT_GT(StackIndex(WindowIdOf(*box)), StackIndex(WindowIdOf(*blocked)));
            EXPECT_GT(StackIndex(WindowIdOf(*box)), StackIndex(WindowIdOf(*main)));
            // The user clicks the window behind (outside the box) and tries to close it through
            // the window manager.
            display().click(blocked->Left() + 5, blocked->Top() + 5);
            display().requestClose(WindowIdOf(*blocked));
        },
        [&] {
            EXPECT_EQ(blockedClicks, 0);
            EXPECT_EQ(Newest(), box) << "no second box";
            EXPECT_TRUE(box->Visible());
            EXPECT_TRUE(IsWindowVisible(blocked->Handle()));
            // The press brought the box forward with the keys, as Windows does.
            EXPECT_EQ(display().focusedWindow(), WindowIdOf(*box));
            display().keyDown(VK_RETURN);
            display().keyUp(VK_RETURN);
        },
    });
    if (GetParam().dialogOpen) {
        TTimer closeLater(nullptr);
        closeLater.SetEnabled(false);
        closeLater.SetInterval(100);
        closeLater.OnTimer = [&](TObject*) { dialog->SetModalResult(mrOk); };
        TTimer trouble(nullptr);
        trouble.SetInterval(50);
        trouble.OnTimer = [&](TObject*) {
            trouble.SetEnabled(false);
            Application->MessageBox("Failed to set data", "Test App");
            // Answered: the dialog takes clicks again.
            display().click(dialog->Left() + 5, dialog->Top() + 5);
            closeLater.SetEnabled(true);
        };
        EXPECT_EQ(dialog->ShowModal(), mrOk);
    } else {
        Application->MessageBox("Failed to set data", "Test App");
        display().click(main->Left() + 5, main->Top() + 5);
        RunFor(10);
    }
    EXPECT_TRUE(AllStepsRan());
    EXPECT_EQ(blockedClicks, 1);
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));
    EXPECT_TRUE(IsWindowEnabled(dialog->Handle()));
    EXPECT_FALSE(Application->Terminated());
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorBoxBlocks,
                         ::testing::Values(BlockCase{"MainWindow", false}, BlockCase{"ModalDialog", true}),
                         [](const ::testing::TestParamInfo<BlockCase>& test) { return test.param.name; });

}  // namespace

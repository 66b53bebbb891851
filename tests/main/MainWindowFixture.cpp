/*
 * Builds the world a main window test runs in, and takes it down again. SetUp points the settings
 * and runtime folders into a private tree, makes a scripted machine with one disk and resets the
 * program's globals. A test may then change disks or settings before Start, which runs the
 * program's own start-up and shows the form. After that the helpers press on controls by screen
 * position and read pixels back. One-shot timers on the virtual clock drive actions from inside
 * the message loop, the time limit among them.
 */
#include "tests/main/MainWindowFixture.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "Unit2/Options.h"
#include "app/multinst.h"

namespace quorvel::testing {

namespace {

// Passed to StartMonitor as its check, so the start never depends on the test binary's own image.
bool Intact() { return true; }

}  // namespace

void MainWindowTest::SetUp() {
    ToolkitTest::SetUp();
    config_.emplace("XDG_CONFIG_HOME", home_.Path("config"));
    home_.MakeDir("runtime");
    ::chmod(home_.Path("runtime").c_str(), 0700);
    runtime_.emplace("XDG_RUNTIME_DIR", home_.Path("runtime"));
    machine = std::make_unique<CoreMachine>(1);
    // These globals outlive a test, so each one starts from the same values whatever the last one
    // left.
    RunApplication = true;
    OldAppWndProc = nullptr;
    InstanceMutex = 0;
    WindowShown = 0;
    MessageCount = 0;
    // A dialog left open by a failing test would keep a modal loop running for ever on the
    // virtual clock, which then races ahead; end it instead.
    timeLimit_ = After(600000, [] {
        ADD_FAILURE() << "the program still ran after ten minutes of virtual time";
        Application->Terminate();
    });
}

void MainWindowTest::TearDown() {
    // Timers go while the toolkit is still up; this also destroys the one timeLimit_ points to.
    timers_.clear();
    EndMonitor();
    DiskSpace = nullptr;
    Options = nullptr;
    if (InstanceMutex) CloseHandle(InstanceMutex);
    ToolkitTest::TearDown();
    machine.reset();
}

void MainWindowTest::UseDisks(int disks) {
    // The old machine goes first: it takes its root and its scripted volumes with it.
    machine.reset();
    machine = std::make_unique<CoreMachine>(disks);
}

void MainWindowTest::StoreSettings(const std::string& mask, std::optional<int> showTitle,
                                   std::optional<int> showProcents) {
    std::ostringstream hive;
    hive << "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvanek\\Quorvel]\n";
    hive << "\"Drive Enable Show\"=\"" << mask << "\"\n";
    // Seven zeros and one digit make the eight of a dword, so the value must be 0 to 9: 1 gives
    // 00000001.
    if (showTitle) hive << "\"Show Title\"=dword:0000000" << *showTitle << "\n";
    if (showProcents) hive << "\"Show Procents\"=dword:0000000" << *showProcents << "\n";
    StoreHive(hive.str());
}

void MainWindowTest::StoreHive(const std::string& text) {
    home_.Write("config/quorvel/HKEY_CURRENT_USER.reg", text);
    ::chmod(home_.Path("config/quorvel").c_str(), 0700);
    ::chmod(home_.Path("config/quorvel/HKEY_CURRENT_USER.reg").c_str(), 0600);
}

std::string MainWindowTest::StoredSettings() const {
    std::ifstream in(home_.Path("config/quorvel/HKEY_CURRENT_USER.reg"));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void MainWindowTest::BreakSettingsStore() { home_.Write("config", "a file where the folder should be"); }

std::string MainWindowTest::ConfigHome() const { return home_.Path("config"); }

void MainWindowTest::Start() {
    // A failed ASSERT here returns from Start only; the calling test carries on unless it checks
    // HasFatalFailure.
    ASSERT_EQ(StartMonitor(&Intact), TStartResult::Run);
    ASSERT_TRUE(DiskSpace != nullptr && Options != nullptr);
    // What the message loop does as it starts.
    ASSERT_TRUE(Application->ShowMainForm);
    Application->MainForm()->Show();
    // These 20 ms count as elapsed time: the long run adds them to its expected total.
    RunFor(20);
}

std::vector<std::uint32_t> MainWindowTest::ShownPixels(const TControl& control) {
    const TPoint origin = control.OriginInForm();
    const quorvel::backend::WindowId window = WindowIdOf(*DiskSpace);
    std::vector<std::uint32_t> pixels;
    // Row by row, the same order PaintedLike returns, so the two vectors compare directly.
    for (int y = origin.Y; y < origin.Y + control.Height(); ++y)
        for (int x = origin.X; x < origin.X + control.Width(); ++x)
            pixels.push_back(display().pixel(window, x, y));
    return pixels;
}

std::vector<std::uint32_t> MainWindowTest::PaintedLike(TGauge& gauge, const std::string& caption,
                                                       bool showProc) {
    TGauge like(nullptr);
    like.SetBounds(0, 0, gauge.Width(), gauge.Height());
    like.SetBackColor(gauge.BackColor());
    like.SetForeColor(gauge.ForeColor());
    like.SetShowProc(showProc);
    like.Font()->Assign(*gauge.Font());
    like.SetProgress(gauge.Progress());
    like.SetCaption(caption);
    TBitmap image;
    image.SetSize(gauge.Width(), gauge.Height());
    like.PaintTo(image.Canvas()->Surface(), image.Canvas()->Surface().clip);
    return image.Pixels();
}

TTimer* MainWindowTest::After(int milliseconds, std::function<void()> action) {
    auto timer = std::make_unique<TTimer>(nullptr);
    // The timer object stays put when its unique_ptr moves into timers_, so this pointer remains
    // good for the callback and the caller.
    TTimer* self = timer.get();
    timer->SetInterval(static_cast<unsigned>(milliseconds));
    timer->OnTimer = [self, action = std::move(action)](TObject*) {
        // Disabled before the action runs: an action that opens a modal loop would otherwise let
        // the timer fire again inside it.
        self->SetEnabled(false);
        action();
    };
    timers_.push_back(std::move(timer));
    return self;
}

quorvel::backend::TrayId MainWindowTest::TrayIconId() {
    const auto icons = display().trayIcons();
    // No icon and several icons both give 0.
    return icons.size() == 1 ? icons.front().id : 0;
}

quorvel::backend::Point MainWindowTest::OnScreen(const TControl& control, int x, int y) {
    const TPoint p = control.ClientToScreen(TPoint{x, y});
    return quorvel::backend::Point{p.X, p.Y};
}

void MainWindowTest::Click(const TControl& control, quorvel::backend::MouseButton button) {
    const quorvel::backend::Point p = OnScreen(control, control.Width() / 2, control.Height() / 2);
    display().click(p.x, p.y, button);
}

}  // namespace quorvel::testing

// The program started as its entry starts it, on the headless desktop: a machine of scripted
// disks and memory (tests/core's CoreMachine), a private settings folder and runtime folder, and
// helpers to press, click and drag on the main window by screen position.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GaugesMy/GaugesMy.h"
#include "Unit1/Unit1.h"
#include "app/Program.h"
#include "tests/core/linux/CoreMachine.h"
#include "tests/support/ToolkitFixture.h"

namespace quorvel::testing {

class MainWindowTest : public quorvel::testing::ToolkitTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The machine has `disks` fixed disks (C:, D:, ...); call before Start.
    void UseDisks(int disks);
    // Stores the settings as an earlier run would have; a missing value is left out.
    void StoreSettings(const std::string& mask, std::optional<int> showTitle,
                       std::optional<int> showProcents);
    std::string StoredSettings() const;
    // Puts the hive file's text as another program would have left it.
    void StoreHive(const std::string& text);
    // The settings folder becomes a plain file: every save fails.
    void BreakSettingsStore();
    // The XDG_CONFIG_HOME of the test.
    std::string ConfigHome() const;

    // The entry's steps up to the message loop, the loop's first show of the main form, and the
    // first show's one-shot tick.
    void Start();

    TDiskSpace& Form() const { return *DiskSpace; }
    const quorvel::backend::headless::HeadlessWindow& MainWindow() { return WindowOf(*DiskSpace); }
    quorvel::backend::TrayId TrayIconId();

    // Screen position of a point given in a control's own coordinates.
    static quorvel::backend::Point OnScreen(const TControl& control, int x, int y);
    void Click(const TControl& control,
               quorvel::backend::MouseButton button = quorvel::backend::MouseButton::Left);
    // Moves the clock past the double-click time, so the next press counts on its own.
    void Pause() { display().advance(600); }
    // The pixels the main window shows over a control, row by row.
    std::vector<std::uint32_t> ShownPixels(const TControl& control);
    // A gauge that looks like `gauge` (size, colours, font, progress) but never showed anything
    // else, painted with `caption` and with or without its percentage; row by row.
    static std::vector<std::uint32_t> PaintedLike(TGauge& gauge, const std::string& caption, bool showProc);

    // Runs `action` once, `milliseconds` from now, from the message loop that runs then (also a
    // modal one: a test reaches into the options dialog this way).
    TTimer* After(int milliseconds, std::function<void()> action);
    // For runs meant to last longer than the ten minutes of virtual time a test normally gets.
    void LiftTimeLimit() { timeLimit_->SetEnabled(false); }

    std::unique_ptr<CoreMachine> machine;

private:
    std::vector<std::unique_ptr<TTimer>> timers_;
    TTimer* timeLimit_ = nullptr;
    TempTree home_;
    std::optional<ScopedEnv> config_;
    std::optional<ScopedEnv> runtime_;
};

}  // namespace quorvel::testing

// The tips over the main window's gauges on a scripted machine: C: a fixed disk with a label, D: a
// disk under a quota, E: a disk that cannot be read, and no swap. Each tip tells what its gauge
// measures with the refresh's own figures, sits beside the pointer inside the monitor, follows
// new readings while up, and goes when the pointer leaves, on a click and when the window hides.
#include <gtest/gtest.h>
#include <sys/quota.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/forms/TipPicture.h"
#include "platform/win/kernel/KernelTesting.h"
#include "tests/backend/RectPrinter.h"
#include "tests/main/MainWindowFixture.h"

namespace quorvel::testing {
namespace {

using quorvel::backend::Point;
using quorvel::backend::Rect;
using quorvel::backend::headless::HeadlessWindow;

int statCalls = 0;

int CountedStatVfs(const char* path, struct statvfs* info) {
    ++statCalls;
    return ScriptedStatVfs(path, info);
}

// D: (/dev/sdb1) has a quota: 1 GiB, half of it used. Quotas are off elsewhere.
int QuotaOnD(int, const char* special, int, char* address) {
    if (!std::string(special).ends_with("/dev/sdb1")) {
        errno = ESRCH;
        return -1;
    }
    dqblk quota{};
    quota.dqb_valid = QIF_ALL;
    quota.dqb_bhardlimit = 1048576;  // in 1 KiB blocks
    quota.dqb_curspace = 536870912;
    std::memcpy(address, &quota, sizeof quota);
    return 0;
}

class GaugeTips : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        UseDisks(3);
        machine->Tree().Link("dev/disk/by-label/system", "../../sda1");
        machine->SetMemory(8388608, 3998003, 0, 0);
        machine->Volume('C') = ScriptedVolume{1310720, 5242880, false};
        machine->Volume('D') = ScriptedVolume{1000000, 2000000, false};
        machine->Volume('E').fails = true;
        kernel::SetSystemCallsForTests({&CountedStatVfs, &QuotaOnD, &StoppedClock});
        Start();
    }
    TGauge& GaugeOf(int slot) { return *Form().Gauges[slot]; }
    Point Middle(int slot) { return OnScreen(GaugeOf(slot), 40, 10); }
    // Rests the pointer on the gauge for the tip delay.
    void Hover(int slot) {
        const Point at = Middle(slot);
        display().mouseMove(at.x, at.y);
        RunFor(600);
    }
    std::optional<HeadlessWindow> Tip() {
        std::optional<HeadlessWindow> tip;
        for (const auto id : display().windowIds()) {
            const HeadlessWindow& w = display().window(id);
            if (w.kind == quorvel::backend::WindowKind::Popup && w.visible) tip = w;
        }
        return tip;
    }
    static std::vector<std::uint32_t> Drawn(const std::string& text) {
        TBitmap picture;
        quorvel::forms::DrawTip(picture, text);
        return picture.Pixels();
    }
};

struct TipCase {
    const char* name;
    int slot;
    const char* caption;  // the gauge's, which the tip must agree with
    const char* text;
};

class GaugeTipOnFixture : public GaugeTips, public ::testing::WithParamInterface<TipCase> {};

TEST_P(GaugeTipOnFixture, TellsWhatTheGaugeMeasuresBesideThePointer) {
    const TipCase& c = GetParam();
    ASSERT_EQ(GaugeOf(c.slot).Caption(), c.caption);
    const std::vector<std::uint32_t> window = MainWindow().framebuffer;
    Hover(c.slot);
    const std::optional<HeadlessWindow> tip = Tip();
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(GaugeOf(c.slot).Hint(), c.text);
    EXPECT_EQ(tip->framebuffer, Drawn(c.text));
    const Point pointer = Middle(c.slot);
    EXPECT_EQ(tip->bounds.left, pointer.x);
    EXPECT_EQ(tip->bounds.top, pointer.y + 20);
    EXPECT_LE(tip->bounds.right, 1024);
    EXPECT_LE(tip->bounds.bottom, 768);
    // The tip is a window of its own: not a pixel of the main window changes.
    EXPECT_EQ(MainWindow().framebuffer, window);
}

INSTANTIATE_TEST_SUITE_P(
    Machine, GaugeTipOnFixture,
    ::testing::Values(
        // 8 GiB, 3998003 KiB available: 52 % in use.
        TipCase{"MemoryLoad", 0, "Total Memory", "Memory load: 52%\nUsed: 4287.7 Mb\nTotal: 8192.0 Mb"},
        TipCase{"PhysicalMemory", 1, "RAM 3904.3 Mb",
                "Physical memory\nFree: 3904.3 Mb (48%)\nUsed: 4287.7 Mb\nTotal: 8192.0 Mb"},
        TipCase{"SwapAbsent", 2, "Swap  NO", "Swap\nNo swap space"},
        TipCase{"FixedDiskWithLabel", 3, "C: 5120.0 Mb",
                "C: /\nType: ext4\nDevice: /dev/sda1\nLabel: system\nFree for you: 5120.0 Mb (25%)\n"
                "Total: 20480.0 Mb"},
        // 3906.25 Mb free on the disk, 512 Mb left under the quota: the tip tells what the gauge does.
        TipCase{"Quota", 4, "D: 512.0 Mb",
                "D: /d1\nType: ext4\nDevice: /dev/sdb1\nFree for you: 512.0 Mb (7%)\nTotal: 7812.5 Mb"},
        TipCase{"FailedDrive", 5, "E: 0.0 Mb", "E: /d2\nType: ext4\nDevice: /dev/sdc1\nCannot be read now"}),
    [](const ::testing::TestParamInfo<TipCase>& c) { return std::string(c.param.name); });

TEST_F(GaugeTips, TheTipFollowsTheReadingsOfEachRefreshWithoutReadingMore) {
    Hover(1);
    machine->SetMemory(8388608, 3995955, 0, 0);
    RunFor(500);
    const char* ram = "Physical memory\nFree: 3902.3 Mb (48%)\nUsed: 4289.7 Mb\nTotal: 8192.0 Mb";
    EXPECT_EQ(GaugeOf(1).Caption(), "RAM 3902.3 Mb");
    EXPECT_EQ(GaugeOf(1).Hint(), ram);
    ASSERT_TRUE(Tip().has_value());
    EXPECT_EQ(Tip()->framebuffer, Drawn(ram));
    // The refresh raises the window; the tip, which overlaps it, stays above it.
    const std::vector<quorvel::backend::WindowId> stack = display().stackingOrder();
    const auto main = std::find(stack.begin(), stack.end(), WindowIdOf(Form()));
    const auto tip = std::find(stack.begin(), stack.end(), Tip()->id);
    EXPECT_GT(tip - main, 0) << "the tip is below the main window";

    // A drive's tip: the failed drive comes back, and the tip says so at the tick that read it.
    const Point at = Middle(5);
    display().mouseMove(at.x, at.y);
    RunFor(100);
    machine->Volume('E') = ScriptedVolume{262144, 524288, false};
    RunFor(500);
    ASSERT_TRUE(Tip().has_value());
    EXPECT_EQ(GaugeOf(5).Hint(),
              "E: /d2\nType: ext4\nDevice: /dev/sdc1\nFree for you: 1024.0 Mb\nTotal: unknown");
    EXPECT_EQ(Tip()->framebuffer, Drawn(GaugeOf(5).Hint()));

    // One file-system reading per drive and tick, with the tip up or not.
    statCalls = 0;
    RunFor(2000);
    const int withTip = statCalls;
    display().mouseMove(1000, 700);
    RunFor(500);
    ASSERT_FALSE(Tip().has_value());
    statCalls = 0;
    RunFor(2000);
    EXPECT_EQ(withTip, statCalls);
    EXPECT_EQ(statCalls, 4 * 3);
}

TEST_F(GaugeTips, TheTipGoesWhenThePointerLeavesOnAClickAndWhenTheWindowHides) {
    // To the title: no tip there.
    Hover(3);
    ASSERT_TRUE(Tip().has_value());
    const Point title = OnScreen(*Form().Panel2, 10, 10);
    display().mouseMove(title.x, title.y);
    RunFor(100);
    EXPECT_FALSE(Tip().has_value());
    RunFor(1000);  // a window in which no tip may come
    EXPECT_FALSE(Tip().has_value());

    // A click on the gauge.
    Pause();
    Hover(3);
    ASSERT_TRUE(Tip().has_value());
    Click(GaugeOf(3));
    RunFor(100);
    EXPECT_FALSE(Tip().has_value());

    // The tray icon hides the window while the pointer rests on a gauge.
    Pause();
    Hover(4);
    ASSERT_TRUE(Tip().has_value());
    display().trayClick(TrayIconId());
    // The click is told once the double-click time is over; the tip goes with the window.
    for (int waited = 0; waited < 1000 && MainWindow().visible; waited += 10) RunFor(10);
    ASSERT_FALSE(MainWindow().visible);
    EXPECT_FALSE(Tip().has_value());
    EXPECT_EQ(Application->HintControl(), nullptr);
}

TEST_F(GaugeTips, OnASecondMonitorTheTipStaysInsideItsWorkArea) {
    // A second monitor right of the first, with a panel along its bottom; the window at its
    // bottom-right corner.
    display().changeMonitors(
        {{{0, 0, 1024, 768}, {0, 0, 1024, 768}}, {{1024, 0, 1824, 600}, {1024, 0, 1824, 570}}});
    RunFor(20);
    Form().SetBounds(1824 - Form().Width(), 570 - Form().Height(), Form().Width(), Form().Height());
    RunFor(20);
    Hover(5);
    const std::optional<HeadlessWindow> tip = Tip();
    ASSERT_TRUE(tip.has_value());
    const Point pointer = Middle(5);
    EXPECT_GE(tip->bounds.left, 1024);
    EXPECT_LE(tip->bounds.right, 1824);
    EXPECT_GE(tip->bounds.top, 0);
    EXPECT_LE(tip->bounds.bottom, 570);
    // No room below the pointer: above it, never under it.
    EXPECT_EQ(tip->bounds.bottom, pointer.y - 4);
}

}  // namespace
}  // namespace quorvel::testing

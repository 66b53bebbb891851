// A day of the main window on the virtual clock: 172,800 ticks with readings that change every
// tick, rise and fall, and now and then fail; a FUSE file system comes and goes over a drive's mount
// point. After the first minutes nothing may pile up: the heap in use, the windows, timers, queued
// messages, tray icons, open files and components stay flat. (About 40 seconds in the sanitizer
// build.)
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_HEAP_FROM_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_HEAP_FROM_ASAN 1
#endif
#ifdef QUORVEL_HEAP_FROM_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

#include "platform/win/user/WindowServices.h"
#include "tests/main/MainWindowFixture.h"

namespace quorvel::testing {
namespace {

using LongRun = MainWindowTest;

constexpr int kTicks = 24 * 60 * 60 * 2;
// The readings repeat every 60 ticks and the subtitle ticker every 55: 660 ticks apart the window
// holds the same texts and colours, so the checkpoint is taken a whole number of 660 ticks
// before the end, after ten minutes of warming up.
constexpr int kPeriod = 60;
constexpr int kSameState = 660;
constexpr int kWarmUp = 1200;
constexpr int kCheckpoint = kTicks - (kTicks - kWarmUp) / kSameState * kSameState;
// Room for what the allocator might round differently between two equal states; a leak of one
// small block in a few hundred ticks already exceeds it.
constexpr std::size_t kHeapSlack = 256;
constexpr const char* kCoveringE = "9 1 0:99 / /d2 rw,nosuid,nodev - fuse.sshfs remote:/ rw\n";

std::size_t HeapInUse() {
#ifdef QUORVEL_HEAP_FROM_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

std::size_t OpenFiles() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

struct Holdings {
    std::size_t windows = 0;         // the window services' table
    std::size_t displayWindows = 0;  // the windows the display knows
    std::size_t timers = 0;
    std::size_t queued = 0;
    std::size_t trayIcons = 0;
    std::size_t openFiles = 0;
    int components = 0;  // owned by the main form
    bool operator==(const Holdings&) const = default;
};

void PrintTo(const Holdings& h, std::ostream* os) {
    *os << "windows " << h.windows << ", display windows " << h.displayWindows << ", timers " << h.timers
        << ", queued " << h.queued << ", tray icons " << h.trayIcons << ", open files " << h.openFiles
        << ", components " << h.components;
}

// Up 1 Mb a tick for half the period, then down again: blue and red alerts in turn.
std::uint64_t Triangle(int tick) {
    const int phase = tick % kPeriod;
    return static_cast<std::uint64_t>(phase < kPeriod / 2 ? phase : kPeriod - phase);
}

// Rewritten in place at the same length: truncating the file each tick would make the file
// system flush it, which costs more than the tick itself.
void RewriteMemInfo(const std::string& path, std::uint64_t availableKiB, std::uint64_t swapFreeKiB) {
    std::ofstream(path, std::ios::in | std::ios::out | std::ios::binary)
        << "MemTotal: 8388608 kB\nMemFree: 1 kB\nMemAvailable: " << availableKiB
        << " kB\nSwapTotal: 4096 kB\nSwapFree: " << swapFreeKiB << " kB\n";
}

TEST_F(LongRun, ADayOfTicksLeavesNothingBehind) {
    UseDisks(3);
    machine->SetMemory(8388608, 3000000, 4096, 1024);
    const std::string memInfo = machine->Tree().Path("proc/meminfo");
    std::string mounts;
    {
        std::ifstream in(machine->Tree().Path("proc/self/mountinfo"));
        mounts.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_NE(mounts.find(" /d2 "), std::string::npos);
    LiftTimeLimit();
    const quorvel::backend::Millis started = display().now();
    Start();
    const auto holdings = [&] {
        return Holdings{quorvel::user::Services().WindowCount(),
                        display().windowIds().size(),
                        quorvel::user::Services().TimerCount(),
                        quorvel::user::Services().QueuedCount(),
                        display().trayIcons().size(),
                        OpenFiles(),
                        Form().ComponentCount()};
    };
    const auto readingsFor = [&](int tick) {
        RewriteMemInfo(memInfo, 3000000 + 1024 * Triangle(tick),
                       1024 * (1 + static_cast<std::uint64_t>(tick / 20 % 3)));
        machine->Volume('C').availableBlocks = 1000000 + 256 * static_cast<std::uint64_t>(tick / 4 % 15);
        machine->Volume('C').blocks = 2000000;
        machine->Volume('D').fails = tick % kPeriod == kPeriod / 2;
        // E: covered for ten ticks of every period: it reads as failed meanwhile and is not asked.
        if (tick % kPeriod == 40) machine->Tree().Write("proc/self/mountinfo", mounts + kCoveringE);
        if (tick % kPeriod == 50) machine->Tree().Write("proc/self/mountinfo", mounts);
    };

    Holdings atCheckpoint;
    std::size_t heapAtCheckpoint = 0;
    int ramPaintsAtCheckpoint = 0;
    std::string eWhileCovered;
    for (int tick = 1; tick <= kTicks; ++tick) {
        readingsFor(tick);
        RunFor(500);
        if (tick == kCheckpoint) {
            atCheckpoint = holdings();
            heapAtCheckpoint = HeapInUse();
            ramPaintsAtCheckpoint = Form().Gauges[1]->PaintCount();
        }
        if (tick == kTicks - kPeriod + 45) eWhileCovered = Form().Gauges[5]->Caption();
        if (HasFatalFailure() || Application->Terminated()) break;
    }

    // The time really went by, the figures moving all along.
    EXPECT_EQ(display().now() - started, quorvel::backend::Millis{kTicks} * 500 + 20);
    EXPECT_GE(Form().Gauges[1]->PaintCount() - ramPaintsAtCheckpoint, kTicks - kCheckpoint);
    EXPECT_EQ(Form().Gauges[1]->Caption(), "RAM 2929.7 Mb");
    EXPECT_EQ(Form().Gauges[4]->Caption(), "D: 3.9 Mb");
    EXPECT_EQ(Form().Gauges[5]->Caption(), "E: 3.9 Mb");
    EXPECT_NE(eWhileCovered, Form().Gauges[5]->Caption()) << "E: read while a network mount covered it";
    EXPECT_FALSE(Application->Terminated());

    EXPECT_EQ(holdings(), atCheckpoint);
    const std::size_t heapAtEnd = HeapInUse();
    EXPECT_LE(heapAtEnd, heapAtCheckpoint + kHeapSlack)
        << "at tick " << kCheckpoint << ": " << heapAtCheckpoint << " bytes in use";
}

}  // namespace
}  // namespace quorvel::testing

// The cost of one refresh of every item on this machine, against the bare system calls that
// refresh has to make: one /proc/meminfo read per memory item, one more for the swap size, and
// one statvfs per fixed drive; each meminfo read either as open, read to the end and close, or as
// one read from the start of a file kept open, as the program does. Gauges have no parent here,
// so nothing is painted.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "GaugesMy/GaugesMy.h"
#include "core/MonitorCore.h"
#include "platform/vcl/Classes.h"
#include "platform/win/Kernel.h"
#include "platform/win/kernel/DriveLetters.h"

namespace {

class TBenchCore : public TMonitorCore {
public:
    TBenchCore() {
        EnumerateSources();
        for (int slot = 0; slot < kSourceCount; ++slot) {
            if (MonitorSlots[slot].Present) Capacities[slot] = 1;  // any non-zero size
        }
    }
    TComponent Owner{nullptr};

protected:
    TComponent* GaugeOwner() override { return &Owner; }
    void BringWindowInChargeToFront() override {}
};

void ReadMeminfo(char* buffer, std::size_t size) {
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    while (::read(fd, buffer, size) > 0) {}
    ::close(fd);
}

void BM_RefreshAll(benchmark::State& state) {
    TBenchCore core;
    int items = 0;
    for (const TMonitorSlot& slot : MonitorSlots) items += slot.Present ? 1 : 0;
    for (auto _ : state) core.RefreshAll();
    state.counters["items"] = items;
}
BENCHMARK(BM_RefreshAll);

std::vector<std::string> FixedMountPoints() {
    std::vector<std::string> mountPoints;
    for (const auto& drive : quorvel::kernel::DriveLetters()) {
        if (drive.Type == DRIVE_FIXED) mountPoints.push_back(drive.Path);
    }
    return mountPoints;
}

void StatEach(const std::vector<std::string>& mountPoints) {
    for (const std::string& path : mountPoints) {
        struct statvfs info {};
        benchmark::DoNotOptimize(::statvfs(path.c_str(), &info));
    }
}

void BM_RawSystemCalls(benchmark::State& state) {
    const std::vector<std::string> mountPoints = FixedMountPoints();
    char buffer[8192];
    for (auto _ : state) {
        for (int read = 0; read < 4; ++read) ReadMeminfo(buffer, sizeof buffer);
        StatEach(mountPoints);
        benchmark::ClobberMemory();
    }
    state.counters["drives"] = static_cast<double>(mountPoints.size());
}
BENCHMARK(BM_RawSystemCalls);

void BM_RawSystemCallsMeminfoKeptOpen(benchmark::State& state) {
    const std::vector<std::string> mountPoints = FixedMountPoints();
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    char buffer[4096];
    for (auto _ : state) {
        for (int read = 0; read < 4; ++read) benchmark::DoNotOptimize(::pread(fd, buffer, sizeof buffer, 0));
        StatEach(mountPoints);
        benchmark::ClobberMemory();
    }
    ::close(fd);
    state.counters["drives"] = static_cast<double>(mountPoints.size());
}
BENCHMARK(BM_RawSystemCallsMeminfoKeptOpen);

}  // namespace

#include "core/MonitorCore.h"

#include <cassert>
#include <string>

#include "GaugesMy/GaugesMy.h"
#include "core/GaugeTip.h"
#include "core/Measurements.h"
#include "core/Utils.h"
#include "platform/win/Kernel.h"

namespace {

constexpr std::int8_t kAlertLength = 6;

__extension__ typedef __int128 TWide;

std::string ItemLabel(int source, std::uint64_t free) {
    switch (source) {
    case srcMemoryLoad: return CompactMode ? "Memory " + std::to_string(free) + "%" : "Total Memory";
    case srcPhysical: return CompactMode ? "*R " : "RAM ";
    case srcSwap: return CompactMode ? "*S " : "Swap ";
    default: return std::string{DriveLetter(source), ':', ' '};
    }
}

std::string SizeText(int source, std::uint64_t free) {
    switch (source) {
    case srcMemoryLoad: return {};
    case srcPhysical: return FormatSize(free, 1, true);
    case srcSwap: return FormatSize(free, 0, true);
    default: return FormatSize(free, 1, false);
    }
}

// One step of the change alert: the colours for this refresh, counting the alert down.
void ShowAlertColours(TGauge& gauge, std::int8_t& alertCount, int source) {
    if (alertCount > 0) {
        gauge.SetForeColor(clBlue);
        gauge.Font()->SetColor(clWhite);
        --alertCount;
    }
    if (alertCount < 0) {
        gauge.SetForeColor(clRed);
        gauge.Font()->SetColor(clWhite);
        ++alertCount;
    }
    if (alertCount == 0) {
        gauge.Font()->SetColor(source < 3 ? clLime : clYellow);
        gauge.SetForeColor(clOlive);
    }
}

}  // namespace

std::int32_t UsedPercent(std::uint64_t capacity, std::uint64_t free) {
    assert(capacity != 0);
    const TWide used = static_cast<TWide>(capacity) - static_cast<TWide>(free);
    if (used <= 0) return 0;
    const TWide scaled = used * 100;
    const auto whole = static_cast<TWide>(capacity);
    TWide percent = scaled / whole;
    const TWide twiceRest = 2 * (scaled % whole);
    if (twiceRest > whole || (twiceRest == whole && percent % 2 != 0)) ++percent;
    return static_cast<std::int32_t>(percent > 100 ? 100 : percent);
}

void TMonitorCore::EnumerateSources() {
    MonitorSlots = {};
    SourceAvailable = {};
    int filled = 0;
    for (int code = 0; code < kSourceCount; ++code) {
        SourceAvailable[code] = false;
        // A: and B: would be codes 1 and 2, which belong to memory: never asked.
        const bool available = code <= srcSwap || GetDriveTypeA(DriveRootPath(code).c_str()) == DRIVE_FIXED;
        if (!available) continue;
        SourceAvailable[code] = true;
        MonitorSlots[filled] = TMonitorSlot{true, true, static_cast<std::uint8_t>(code), 1};
        LastValues[filled] = static_cast<std::uint64_t>(ReadFreeAmount(code));
        Gauges[filled] = new TGauge(GaugeOwner());
        ++filled;
    }
}

void TMonitorCore::RefreshAll() {
    BringWindowInChargeToFront();
    // One reading of the memory record for the memory load, RAM and swap gauges of this refresh.
    const TMemoryReadingScope oneMemoryReading;
    for (int slot = 0; slot < kSourceCount; ++slot) {
        const TMonitorSlot& item = MonitorSlots[slot];
        if (item.Present && item.Shown) RefreshItem(item.Source, slot);
    }
}

void TMonitorCore::RefreshItem(int source, int slot) {
    TGauge* gauge = Gauges[slot];
    assert(gauge != nullptr && "a present slot always has a gauge");
    TMonitorSlot& item = MonitorSlots[slot];
    // The free amount, the swap's size and the tip's figures of a memory gauge: one reading.
    const TMemoryReadingScope oneMemoryReading;

    const std::int64_t reading = ReadFreeAmount(source);
    // The swap can grow or shrink at any time: measure against its size of the moment.
    if (source == srcSwap) Capacities[slot] = static_cast<std::uint64_t>(ReadCapacity(srcSwap));
    if (source <= srcSwap) LastMemory = ReadMemoryStatus();
    ReadingFailed[slot] = reading < 0;
    const std::uint64_t free = reading < 0 ? 0 : static_cast<std::uint64_t>(reading);

    if (LastValues[slot] > free) item.AlertCount = -kAlertLength;
    if (LastValues[slot] < free) item.AlertCount = kAlertLength;
    ShowAlertColours(*gauge, item.AlertCount, source);
    LastValues[slot] = free;

    const std::string label = ItemLabel(source, free);
    const std::uint64_t capacity = Capacities[slot];
    if (capacity == 0) {
        gauge->SetCaption(label + " NO");
        gauge->SetProgress(100);
    } else {
        gauge->SetCaption(label + SizeText(source, free));
        gauge->SetProgress(UsedPercent(capacity, free));
    }
    // Only a tip that is up follows the readings; the others are written as they appear.
    if (gauge->HintShowing()) gauge->SetHint(TipText(slot));
}

void TMonitorCore::PrepareTip(int slot) {
    const int source = MonitorSlots[slot].Source;
    if (source > srcSwap) DriveDescriptions[slot] = DescribeDrive(DriveLetter(source));
    if (TGauge* gauge = Gauges[slot]) gauge->SetHint(TipText(slot));
}

std::string TMonitorCore::TipText(int slot) const {
    TGaugeTipFigures figures;
    figures.Source = MonitorSlots[slot].Source;
    figures.Memory = LastMemory;
    figures.Free = LastValues[slot];
    figures.Capacity = Capacities[slot];
    figures.Failed = ReadingFailed[slot];
    figures.Drive = DriveDescriptions[slot];
    return GaugeTipText(figures);
}

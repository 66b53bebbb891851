// The monitoring core of the main form: the per-slot arrays, the start-up enumeration of the
// sources and the refresh cycle with its change alerts. The main form inherits it beside TForm.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Measurements.h"
#include "core/MonitorSlots.h"
#include "platform/win/DriveDescription.h"

class TComponent;
class TGauge;

class TMonitorCore {
public:
    virtual ~TMonitorCore() = default;

    // Per slot (not per source code): the gauge (owned by GaugeOwner(), null for slots that are
    // not present), the free amount last sampled and the capacity last loaded. A failed drive
    // reading (-1) is kept as the largest value.
    std::array<TGauge*, kSourceCount> Gauges{};
    std::array<std::uint64_t, kSourceCount> LastValues{};
    std::array<std::uint64_t, kSourceCount> Capacities{};
    // What the gauges' tips tell beside those: the memory record the last refresh of a memory
    // gauge read, whether a slot's last reading failed, and what the system calls each drive (asked
    // as its tip appears, never by the refresh).
    TMemoryStatus LastMemory{};
    std::array<bool, kSourceCount> ReadingFailed{};
    std::array<DriveDescription, kSourceCount> DriveDescriptions{};

    // Fills MonitorSlots and SourceAvailable with the memory sources and the fixed drives C: to
    // Z:, packed from slot 0 in code order, takes each one's first sample and gives it a new
    // gauge. Run once at start-up.
    void EnumerateSources();
    // Brings the window in charge to the front, then refreshes every present and shown slot.
    void RefreshAll();
    // Samples the slot's source and brings its gauge up to date: caption, used share and the
    // colours of the change alert (blue for five refreshes after a rise, red after a fall).
    void RefreshItem(int source, int slot);
    // The slot's tip is about to appear: asks what its drive is and gives the gauge its tip.
    void PrepareTip(int slot);
    // The slot's tip from the last refresh's readings.
    std::string TipText(int slot) const;

protected:
    // The main form: owner of the gauges made by EnumerateSources.
    virtual TComponent* GaugeOwner() = 0;
    // Raises the main window, or the options dialog while that is in charge; nothing when the
    // window does not exist yet.
    virtual void BringWindowInChargeToFront() = 0;
};

// The used share in percent: (capacity - free) / capacity * 100, exactly, rounded to the nearest
// with halves to even and limited to 0..100. capacity must not be 0.
std::int32_t UsedPercent(std::uint64_t capacity, std::uint64_t free);

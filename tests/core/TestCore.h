// The monitoring core as the main form would hold it, with the form's two hooks recorded.
#pragma once

#include <functional>

#include "GaugesMy/GaugesMy.h"
#include "core/Measurements.h"
#include "core/MonitorCore.h"
#include "platform/vcl/Classes.h"

namespace quorvel::testing {

class TTestCore : public TMonitorCore {
public:
    TTestCore() {
        MonitorSlots = {};
        SourceAvailable = {};
        CompactMode = false;
    }

    // What ArrangeItems does for the shown slots before the first refresh.
    void LoadCapacities() {
        for (int slot = 0; slot < kSourceCount; ++slot) {
            if (MonitorSlots[slot].Present)
                Capacities[slot] = static_cast<std::uint64_t>(ReadCapacity(MonitorSlots[slot].Source));
        }
    }

    int RaiseCount = 0;
    std::function<void()> OnRaise;
    TComponent Owner{nullptr};

protected:
    TComponent* GaugeOwner() override { return &Owner; }
    void BringWindowInChargeToFront() override {
        ++RaiseCount;
        if (OnRaise) OnRaise();
    }
};

}  // namespace quorvel::testing

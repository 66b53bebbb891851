// The refresh tests' machine: a core enumerated on two fixed disks with known readings.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CoreMachine.h"
#include "tests/core/TestCore.h"

namespace quorvel::testing {

constexpr std::uint64_t kKiB = 1024;

// Slots on the test machine: 0 load, 1 physical, 2 swap, 3 C:, 4 D:.
class RefreshCycle : public ::testing::Test {
protected:
    RefreshCycle() : machine_(2) {
        // A 37 % memory load, 117.7 Mb of RAM and 512 Mb of 1 GiB swap free; D: 5 GiB of 10 GiB free.
        machine_.SetMemory(192000, 120563, 1048576, 524288);
        ScriptedVolume d;
        d.availableBlocks = 1310720;
        d.blocks = 2621440;
        machine_.Volume('D') = d;
        core_.EnumerateSources();
        core_.LoadCapacities();
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (int slot = 0; slot < 5; ++slot) captions.push_back(core_.Gauges[slot]->Caption());
        return captions;
    }

    TGauge& Gauge(int slot) { return *core_.Gauges[slot]; }

    CoreMachine machine_;
    TTestCore core_;
};

}  // namespace quorvel::testing

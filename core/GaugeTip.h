// The tip over a gauge: what the gauge measures, with the exact figures of the last refresh.
#pragma once

#include <cstdint>
#include <string>

#include "core/Measurements.h"
#include "platform/win/DriveDescription.h"

// What a gauge's tip tells: the refresh's own readings and, for a drive, what the system calls it.
struct TGaugeTipFigures {
    int Source = 0;
    // The memory sources: the memory record the last refresh read.
    TMemoryStatus Memory;
    // A drive: the free amount as the gauge shows it, the size (the largest value when its reading
    // failed), whether the last reading failed, and the mount or volume behind the letter.
    std::uint64_t Free = 0;
    std::uint64_t Capacity = 0;
    bool Failed = false;
    DriveDescription Drive;
};

// Lines separated by '\n', amounts in the gauge's own unit and the user's decimal separator.
std::string GaugeTipText(const TGaugeTipFigures& figures);

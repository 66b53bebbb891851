// The item table: which sources this machine has, in display order, and the display-mode flags.
#pragma once

#include <array>
#include <cstdint>

constexpr int kSourceCount = 27;

enum TSourceCode : std::uint8_t { srcMemoryLoad = 0, srcPhysical = 1, srcSwap = 2 };
// Source codes 3 to 26 are the drives C: to Z:; the letter is the character 64 + code.
constexpr char DriveLetter(int code) { return static_cast<char>(64 + code); }

struct TMonitorSlot {
    bool Present = false;
    bool Shown = false;
    std::uint8_t Source = 0;
    std::int8_t AlertCount = 0;
};

extern std::array<TMonitorSlot, kSourceCount> MonitorSlots;
extern std::array<bool, kSourceCount> SourceAvailable;
// True: compact mode (the inverse of the stored "Show Procents").
extern bool CompactMode;
// True: the title row is hidden (the inverse of the stored "Show Title").
extern bool TitleHidden;

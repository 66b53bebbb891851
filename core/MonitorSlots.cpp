#include "core/MonitorSlots.h"

std::array<TMonitorSlot, SourceCount> MonitorSlots{};
std::array<bool, SourceCount> SourceAvailable{};
bool CompactMode = true;
bool TitleHidden = false;

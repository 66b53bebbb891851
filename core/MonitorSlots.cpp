/*
 * Defines the shared slot table, which stays empty until EnumerateSources fills it.
 */
#include "core/MonitorSlots.h"

std::array<TMonitorSlot, kSourceCount> MonitorSlots{};
std::array<bool, kSourceCount> SourceAvailable{};
bool CompactMode = true;
bool TitleHidden = false;

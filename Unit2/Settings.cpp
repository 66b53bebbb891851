#include "Unit2/Settings.h"

#include <string>

#include "core/MonitorSlots.h"
#include "platform/vcl/Forms.h"

TRegistry* Settings = nullptr;

namespace {

const char* const kSettingsKey = "SOFTWARE\\Orvanek\\Quorvel";
const char* const kDriveEnableShow = "Drive Enable Show";
const char* const kShowTitle = "Show Title";
const char* const kShowProcents = "Show Procents";

// One character per slot position: a space for a present slot that is hidden, otherwise the
// character 64 + position. Only the spaces carry meaning; the letters merely fill the places.
std::string ShownMask() {
    std::string mask;
    for (int p = 0; p < kSourceCount; ++p) {
        const TMonitorSlot& slot = MonitorSlots[static_cast<std::size_t>(p)];
        mask += slot.Present && !slot.Shown ? ' ' : static_cast<char>(64 + p);
    }
    return mask;
}

}  // namespace

void LoadSettings() {
    Settings->CloseKey();
    Settings->OpenKey(kSettingsKey, true);
    // A missing or unreadable flag falls back to its default: full mode, title row shown. Only
    // the registry's own failure means that; any other (out of memory) goes on to the caller.
    try {
        CompactMode = !Settings->ReadBool(kShowProcents);
    } catch (const ERegistryException&) {
        CompactMode = false;
    }
    try {
        TitleHidden = !Settings->ReadBool(kShowTitle);
    } catch (const ERegistryException&) {
        TitleHidden = false;
    }
    // A mask of the wrong type would stop the start half way at every run, since nothing but a
    // save rewrites it: say so, then go on with the default (everything shown). The next save
    // stores it as a string again.
    std::string mask;
    try {
        mask = Settings->ReadString(kDriveEnableShow);
    } catch (const ERegistryException& error) {
        Application->HandleException(error);
    }
    for (std::size_t p = 0; p < MonitorSlots.size(); ++p) {
        if (MonitorSlots[p].Present) MonitorSlots[p].Shown = !(p < mask.size() && mask[p] == ' ');
    }
}

void SaveSettings() {
    const std::string mask = ShownMask();
    Settings->CloseKey();
    Settings->OpenKey(kSettingsKey, true);
    Settings->WriteString(kDriveEnableShow, mask);
    Settings->WriteBool(kShowTitle, !TitleHidden);
    Settings->WriteBool(kShowProcents, !CompactMode);
    Settings->CloseKey();
}

void SaveSettingsShowingErrors() {
    try {
        SaveSettings();
    } catch (const ERegistryException& error) {
        Application->HandleException(error);
    }
}

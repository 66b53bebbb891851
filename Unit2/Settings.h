// The stored display choices: which items are shown, the title row, full or compact mode.
#pragma once

#include "platform/vcl/Registry.h"

// The one registry object of the process: created by the main form's FormCreate just before
// LoadSettings, freed by the options form's FormDestroy.
extern TRegistry* Settings;

// Reads the stored choices into the item table's Shown flags, TitleHidden and CompactMode.
// Leaves the settings key open.
void LoadSettings();
// Writes the current choices; the key is closed again afterwards.
void SaveSettings();

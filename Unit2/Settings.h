// The stored display choices: which items are shown, the title row, full or compact mode.
#pragma once

#include "platform/vcl/Registry.h"

// The one registry object of the process: created by the main form's FormCreate just before
// LoadSettings, freed by the options form's FormDestroy.
extern TRegistry* Settings;

// Reads the stored choices into the item table's Shown flags, TitleHidden and CompactMode.
// Leaves the settings key open. A value that cannot be read takes its default; a shown-items mask
// of the wrong type is also shown in the standard error box.
void LoadSettings();
// Writes the current choices, all three in one replacement of the store; the key is closed again
// afterwards. Raises when they cannot be stored, naming the first value.
void SaveSettings();
// SaveSettings for the commands that are carried out whatever the store does (ending the program,
// closing the options dialog): a failure is shown in the standard error box instead of raised.
void SaveSettingsShowingErrors();

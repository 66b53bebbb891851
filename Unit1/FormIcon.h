// The pictures of the main window: its icon (also the tray icon's) and the tray menu's close mark.
#pragma once

#include "platform/vcl/Graphics.h"

// A 32 x 32 green tile with three small gauges on it.
void DrawFormIcon(TIcon& icon);
// A 16 x 16 close mark for the menu item "C L O S E".
void DrawCloseMark(TBitmap& bitmap);

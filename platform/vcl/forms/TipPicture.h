// The program's tips, drawn as the program draws its windows: the tray icon's, and those of the
// controls on its forms.
#pragma once

#include <string>

#include "platform/backend/Backend.h"
#include "platform/vcl/Graphics.h"

namespace quorvel::forms {

// The size of the tip for `text` (lines separated by '\n'), in window pixels.
TPoint TipExtent(const std::string& text);

// Lines of text in the tip colours inside a thin frame, in the font the windows use, drawn on
// `bitmap` (sized to TipExtent, at the display's scale).
void DrawTip(TBitmap& bitmap, const std::string& text);

// The tip drawn as DrawTip draws it, fully opaque: what a tray host shows.
quorvel::backend::Image PaintTip(const std::string& text);

}  // namespace quorvel::forms

// The tip of a tray icon, drawn as the program draws its windows.
#pragma once

#include <string>

#include "platform/backend/Backend.h"

namespace quorvel::forms {

// One line of text in the tip colours inside a thin frame, at the display's scale, in the font
// the windows use; fully opaque.
quorvel::backend::Image PaintTrayTip(const std::string& tip);

}  // namespace quorvel::forms

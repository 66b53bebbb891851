// Icons for the taskbar and the notification area from the toolkit's pictures.
#pragma once

#include "platform/backend/Backend.h"
#include "platform/backend/win32/win32_windows.h"

namespace quorvel::backend::win32 {

// A size x size icon with the picture's alpha, scaled smoothly; nullptr for an empty picture or
// when Windows refuses. The caller destroys it.
HICON iconFromImage(const Image& image, int size);

}  // namespace quorvel::backend::win32

// How a tray icon's tip looks. The toolkit draws it with its own text at the display's scale, as
// it draws every window of the program; without a painter the display shows the tip's text in a
// font of its own.
#pragma once

#include <functional>
#include <string>

#include "platform/backend/Backend.h"

using NotifyTipPainter = std::function<quorvel::backend::Image(const std::string& tip)>;
// Replaces the painter; an empty function removes it. Icons added later are drawn by it.
void SetNotifyTipPainter(NotifyTipPainter painter);

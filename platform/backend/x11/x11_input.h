// Translating X input into the toolkit's terms: buttons, held-button masks, virtual keys.
#pragma once

#include "platform/backend/x11/x11_xlib.h"

#include "platform/backend/Backend.h"

namespace quorvel::backend::x11 {

// X buttons 1, 2, 3 are left, middle, right; wheel and extra buttons give None.
MouseButton buttonFromX(unsigned xButton);

// The toolkit's held-button mask (left 1, right 2, middle 4) after an event: X reports the
// state before the event, so a press adds its button and a release removes it.
unsigned buttonsHeldAfter(unsigned xState, MouseAction action, MouseButton button);

// The Windows virtual key code of a keysym; 0 for keys the program never sees.
unsigned virtualKeyFromKeysym(KeySym keysym);

}  // namespace quorvel::backend::x11

/*
 * Pure translation from X's codes to the toolkit's: nothing is stored and no request goes to the
 * server, so the functions can be called in any order and for any event.
 */
#include "platform/backend/x11/x11_input.h"

#include <X11/keysym.h>

namespace quorvel::backend::x11 {

MouseButton buttonFromX(unsigned xButton) {
    switch (xButton) {
    case Button1: return MouseButton::Left;
    case Button2: return MouseButton::Middle;
    case Button3: return MouseButton::Right;
    default: return kNoButton;
    }
}

// X's state still describes the moment before the event, so the event's own button is applied
// last. With left held (1) and right pressed the result is 1 | 2 = 3; when left is then released,
// X reports both and 3 & ~1 leaves 2.
unsigned buttonsHeldAfter(unsigned xState, MouseAction action, MouseButton button) {
    unsigned held = 0;
    // Each bit is mapped by name because the orders differ: X's second button is the middle one,
    // while the toolkit's second bit is the right one.
    if (xState & Button1Mask) held |= buttonBit(MouseButton::Left);
    if (xState & Button3Mask) held |= buttonBit(MouseButton::Right);
    if (xState & Button2Mask) held |= buttonBit(MouseButton::Middle);
    if (action == MouseAction::Press) held |= buttonBit(button);
    if (action == MouseAction::Release) held &= ~buttonBit(button);
    return held;
}

// Both letter cases give the capital's code, so XK_b and XK_B are both 0x42.
unsigned virtualKeyFromKeysym(KeySym keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<unsigned>(keysym - XK_a) + 'A';
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<unsigned>(keysym - XK_A) + 'A';
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<unsigned>(keysym - XK_0) + '0';
    if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<unsigned>(keysym - XK_F1) + 0x70;
    switch (keysym) {
    case XK_BackSpace: return 0x08;
    case XK_Tab:
    // Shift+Tab usually arrives as this keysym instead of XK_Tab.
    case XK_ISO_Left_Tab: return 0x09;
    case XK_Return:
    case XK_KP_Enter: return 0x0D;
    case XK_Shift_L:
    case XK_Shift_R: return 0x10;
    case XK_Control_L:
    case XK_Control_R: return 0x11;
    case XK_Alt_L:
    case XK_Alt_R: return 0x12;
    case XK_Escape: return 0x1B;
    case XK_space: return 0x20;
    case XK_Page_Up: return 0x21;
    case XK_Page_Down: return 0x22;
    case XK_End: return 0x23;
    case XK_Home: return 0x24;
    case XK_Left: return 0x25;
    case XK_Up: return 0x26;
    case XK_Right: return 0x27;
    case XK_Down: return 0x28;
    case XK_Delete: return 0x2E;
    default: return 0;
    }
}

}  // namespace quorvel::backend::x11

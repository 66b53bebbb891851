// The nested message loop of an open menu.
#include "platform/vcl/menus/MenuTracking.h"
#include "platform/vcl/Forms.h"

namespace quorvel::menus {
namespace {

MenuWindow* active = nullptr;

bool IsKeyMessage(UINT message) { return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR; }

// Hands a message on as the application's own loop does, exceptions caught and shown.
void Deliver(const MSG& message) {
    if (Application)
        Application->ProcessMessage(message);
    else
        DispatchMessageA(&message);
}

}  // namespace

bool Tracking() { return active != nullptr; }

void ForgetItem(TMenuItem* item) {
    if (active) active->Forget(item);
}

TMenuItem* TrackMenu(const std::vector<TMenuItem*>& items, TPoint at) {
    if (active || items.empty()) return nullptr;
    MenuWindow window(items, at);
    active = &window;
    struct EndTracking {
        ~EndTracking() { active = nullptr; }
    } endTracking;
    while (!window.Closed()) {
        MSG message;
        if (!GetMessageA(&message, 0, 0, 0)) {
            // The application ends: its own loops must see the quit as well.
            if (Application)
                Application->ProcessMessage(message);
            else
                PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // While a menu is open the keyboard belongs to it; Escape closes it.
        if (IsKeyMessage(message.message)) {
            if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) window.Close(nullptr);
            continue;
        }
        // A press on another of our windows means the pointer was not ours to hold: close. So
        // does the menu losing out to another program (the system tells its owner, not the menu,
        // which never has the focus).
        if ((IsPressMessage(message.message) && message.hwnd != window.Handle()) ||
            (message.message == WM_KILLFOCUS && message.hwnd == window.Handle())) {
            window.Close(nullptr);
            continue;
        }
        Deliver(message);
        if (Application && Application->Terminated()) break;
    }
    return window.Closed() ? window.Choice() : nullptr;
}

}  // namespace quorvel::menus

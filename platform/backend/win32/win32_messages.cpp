// Messages between processes: registered message numbers and broadcasts to every application.
#include <string>

#include "platform/backend/win32/win32_backend.h"
#include "platform/backend/win32/win32_strings.h"

namespace quorvel::backend::win32 {

std::uint32_t Win32Backend::registerMessage(std::string_view name) {
    if (name.empty()) return 0;
    const UINT message = RegisterWindowMessageW(utf16(name).c_str());
    // Only messages the program registered reach it; other programs' broadcasts are theirs.
    if (message != 0) registered_.insert(message);
    return message;
}

void Win32Backend::broadcastMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // The receiver may answer by coming to the foreground (a second start brings the first one
    // forward); Windows lets it only when the process that has the foreground allows it.
    AllowSetForegroundWindow(ASFW_ANY);
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(BSF_POSTMESSAGE | BSF_IGNORECURRENTTASK, &recipients, message, wParam, lParam);
}

}  // namespace quorvel::backend::win32

/*
 * Records a window's messages by putting a static procedure in front of its own; that procedure
 * finds its recorder through `current`, so one recorder may exist at a time.
 */
#include "tests/tray/TrayTestSupport.h"

namespace quorvel::testing {
namespace {
WindowRecorder* current = nullptr;
}

WindowRecorder::WindowRecorder(HWND window) : window_(window) {
    current = this;
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowRecorder::Proc)));
}

WindowRecorder::~WindowRecorder() {
    // A window already destroyed has no procedure to restore.
    if (IsWindow(window_)) SetWindowLongA(window_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    current = nullptr;
}

LRESULT WindowRecorder::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    current->messages.push_back(message);
    return CallWindowProcA(current->previous_, window, message, wParam, lParam);
}

}  // namespace quorvel::testing

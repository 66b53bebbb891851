// The window of a control's tip: a popup that never takes the focus, drawn like the tray's tip,
// beside the pointer and inside the work area of the pointer's monitor.
#pragma once

#include <string>

#include "platform/vcl/Forms.h"

namespace quorvel::forms {

// How far below the pointer's hot spot a tip starts, so that the arrow does not hide its text.
inline constexpr int kTipDrop = 20;
// The gap left above the pointer when a tip has no room below it.
inline constexpr int kTipRise = 4;

// The top-left corner of a tip of `size` (X wide, Y high) for the pointer at `pointer`: below it
// by kTipDrop, its left edge at the pointer; moved the least distance into `workArea`; above the
// pointer when there it would cover the pointer, so that the tip never sits under the mouse.
TPoint TipPlacement(TPoint pointer, TPoint size, const TRect& workArea);

class HintWindow {
public:
    // Shown at once, without the focus, for the pointer at `pointer`; it stays above `owner`, the
    // window of the control it tells about, which raises itself twice a second.
    HintWindow(const std::string& text, TPoint pointer, HWND owner);
    ~HintWindow();
    HintWindow(const HintWindow&) = delete;
    HintWindow& operator=(const HintWindow&) = delete;

    // New text, drawn at once; the tip is placed again for its new size at the same pointer.
    void SetText(const std::string& text);

private:
    static LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Place();
    void Paint();

    std::string text_;
    TPoint pointer_;
    TRect bounds_{};
    HWND handle_ = 0;
};

}  // namespace quorvel::forms

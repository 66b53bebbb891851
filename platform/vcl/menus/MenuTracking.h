// Inside the menus: the geometry of an open menu, its window, and the nested loop that tracks it.
#pragma once

#include <vector>

#include "platform/vcl/Menus.h"
#include "platform/win/WinUser.h"

namespace quorvel::menus {

// Geometry, in pixels: a one-pixel raised frame, a margin of menu colour, rows of one height with
// the picture at their left and the caption after it.
constexpr int kFrame = 1;
constexpr int kMargin = 2;
constexpr int kBorder = kFrame + kMargin;
constexpr int kRowHeight = 20;
constexpr int kPictureSize = 16;
constexpr int kPictureLeft = 2;
constexpr int kTextLeft = 24;
constexpr int kTextRightMargin = 16;

struct Extent {
    int Width = 0;
    int Height = 0;
    bool operator==(const Extent&) const = default;
};

// The menu's size for captions this wide at most (the widest of its rows).
Extent MenuSize(int rows, int widestCaption);
// Where a menu of `size` opened at `at` goes: its top-left corner at the point, or its right
// (bottom) edge at the point where it would leave `area` there, and never out of `area` (the work
// area of the point's monitor: a menu opened on a panel opens beside it, not over it).
TPoint MenuPlacement(TPoint at, Extent size, TRect area);
// The row rectangle of row `index`, in the menu's client coordinates.
TRect RowRect(int index, int menuWidth);

// The open menu: a popup window holding the pointer, painting its rows and following the mouse.
class MenuWindow {
public:
    MenuWindow(std::vector<TMenuItem*> items, TPoint at);
    ~MenuWindow();
    MenuWindow(const MenuWindow&) = delete;
    MenuWindow& operator=(const MenuWindow&) = delete;

    HWND Handle() const { return handle_; }
    bool Closed() const { return closed_; }
    // Ends tracking with `choice` (nullptr: nothing chosen).
    void Close(TMenuItem* choice);
    TMenuItem* Choice() const { return choice_; }
    // An item being destroyed while the menu is open: its row goes blank and cannot be chosen.
    void Forget(TMenuItem* item);

private:
    static LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void Mouse(UINT message, TPoint at);
    // The row at a client point, -1 for none.
    int RowAt(TPoint at) const;
    bool Selectable(int row) const;
    void SetHot(int row);

    std::vector<TMenuItem*> items_;
    TRect bounds_;  // screen coordinates
    HWND handle_ = 0;
    std::vector<std::uint32_t> pixels_;  // device pixels
    quorvel::user::Scale scale_ = 1;
    int hot_ = -1;
    bool closed_ = false;
    bool keyboardGrabbed_ = false;
    TMenuItem* choice_ = nullptr;
};

// A button press or double click, of any button.
bool IsPressMessage(UINT message);

// Opens a menu of `items` at `at` and tracks it until it closes; the chosen item, or nullptr.
// Returns nullptr at once when a menu is already open.
TMenuItem* TrackMenu(const std::vector<TMenuItem*>& items, TPoint at);
// True while a menu is open.
bool Tracking();
void ForgetItem(TMenuItem* item);

}  // namespace quorvel::menus

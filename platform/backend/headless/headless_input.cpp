// Scripted mouse and keyboard input, and where the emulated window system sends it.
#include "platform/backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <cassert>

namespace quorvel::backend::headless {
namespace {

constexpr unsigned kVkShift = 0x10;
constexpr unsigned kVkControl = 0x11;
constexpr unsigned kVkMenu = 0x12;  // alt

}  // namespace

void HeadlessBackend::scriptPointer(MouseAction action, MouseButton button) {
    MouseEvent event;
    event.action = action;
    event.button = button;
    event.root = pointer_;
    event.time = std::max(scriptTime_, now_);
    event.shift = shift_;
    event.control = control_;
    event.alt = alt_;
    event.buttonsHeld = buttons_;
    script(detail::PointerInput{event});
}

void HeadlessBackend::mouseMove(int x, int y) {
    pointer_ = Point{x, y};
    scriptPointer(MouseAction::Move, MouseButton::None);
}

// Like a real mouse: a button already down cannot be pressed again, nor one that is up released.
void HeadlessBackend::mousePress(MouseButton button) {
    const unsigned bit = buttonBit(button);
    assert(bit != 0);
    if ((buttons_ & bit) != 0) return;
    buttons_ |= bit;
    scriptPointer(MouseAction::Press, button);
}

void HeadlessBackend::mouseRelease(MouseButton button) {
    const unsigned bit = buttonBit(button);
    assert(bit != 0);
    if ((buttons_ & bit) == 0) return;
    buttons_ &= ~bit;
    scriptPointer(MouseAction::Release, button);
}

void HeadlessBackend::click(int x, int y, MouseButton button) {
    if (pointer_ != Point{x, y}) mouseMove(x, y);
    mousePress(button);
    mouseRelease(button);
}

void HeadlessBackend::doubleClick(int x, int y) {
    click(x, y, MouseButton::Left);
    scriptTime_ = std::max(scriptTime_, now_) + kDoubleClickGap;
    click(x, y, MouseButton::Left);
}

void HeadlessBackend::keyDown(unsigned virtualKey) {
    if (virtualKey == kVkShift) shift_ = true;
    if (virtualKey == kVkControl) control_ = true;
    if (virtualKey == kVkMenu) alt_ = true;
    script(detail::KeyInput{KeyEvent{true, virtualKey, shift_}});
}

void HeadlessBackend::keyUp(unsigned virtualKey) {
    if (virtualKey == kVkShift) shift_ = false;
    if (virtualKey == kVkControl) control_ = false;
    if (virtualKey == kVkMenu) alt_ = false;
    script(detail::KeyInput{KeyEvent{false, virtualKey, shift_}});
}

bool HeadlessBackend::grabPointer(WindowId window) {
    const HeadlessWindow* w = find(window);
    // A grab needs a viewable window, as on X.
    if (w == nullptr || !w->visible) return false;
    grab_ = window;
    holding_ = false;
    return true;
}

void HeadlessBackend::releasePointer() { grab_ = 0; }

bool HeadlessBackend::grabKeyboard(WindowId window) {
    const HeadlessWindow* w = find(window);
    if (w == nullptr || !w->visible || keyboardTaken_) return false;
    keyboardGrab_ = window;
    return true;
}

void HeadlessBackend::releaseKeyboard() { keyboardGrab_ = 0; }

// Routes one pointer event: to the grabbing window, else during a button hold to the window that
// got the first press, else to the topmost visible window under the pointer. A press on a window
// that accepts the focus gives it the focus, as a click-to-focus window manager does.
void HeadlessBackend::dispatchPointer(const MouseEvent& event) {
    WindowId target = 0;
    if (grab_ != 0) {
        target = grab_;
    } else if (holding_) {
        target = holdOwner_;
    } else {
        target = windowAt(event.root);
        if (event.action == MouseAction::Press) {
            holding_ = true;
            holdOwner_ = target;
            const HeadlessWindow* w = find(target);
            if (w != nullptr && w->takesFocus && canFocus(*w)) setFocus(target);
        }
    }
    if (event.buttonsHeld == 0) holding_ = false;
    const HeadlessWindow* w = find(target);
    if (w == nullptr || sink_ == nullptr) return;
    MouseEvent reported = event;
    reported.origin = Point{w->bounds.left, w->bounds.top};
    sink_->inputMouse(target, reported);
}

}  // namespace quorvel::backend::headless

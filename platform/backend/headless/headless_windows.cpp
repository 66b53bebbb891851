// Windows of the emulated desktop: their properties, stacking bands, keyboard focus and the
// presented pixels.
#include "platform/backend/headless/HeadlessBackend.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "platform/backend/Rects.h"

namespace quorvel::backend::headless {
namespace {

// A new pixel buffer for a new size, keeping what overlaps the old one.
std::vector<std::uint32_t> resized(const std::vector<std::uint32_t>& old, Size from, Size to) {
    // Widening the width first makes the product a size_t. Both sizes come from sizeOf, so neither
    // side is negative, and pixels outside the overlap stay 0.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(to.width) * to.height, 0);
    const int width = std::min(from.width, to.width);
    const int height = std::min(from.height, to.height);
    // Rows go one at a time because the two buffers have different row lengths. From 4x3 to 6x2,
    // two rows of 4 pixels are kept, and row 1 moves from index 4 to index 6.
    for (int y = 0; y < height; ++y) {
        const auto source = old.begin() + static_cast<std::ptrdiff_t>(y) * from.width;
        std::copy(source, source + width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * to.width);
    }
    return pixels;
}

// An inverted rectangle counts as empty; a negative side would otherwise become a huge buffer size
// once cast to size_t.
Size sizeOf(Rect bounds) { return Size{std::max(0, bounds.width()), std::max(0, bounds.height())}; }

}  // namespace

HeadlessWindow* HeadlessBackend::find(WindowId window) {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

const HeadlessWindow* HeadlessBackend::find(WindowId window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

// Popups (menus) above stay-on-top windows, stay-on-top windows above ordinary ones.
int HeadlessBackend::band(const HeadlessWindow& window) {
    if (window.kind == WindowKind::Popup) return 2;
    return window.stayOnTop ? 1 : 0;
}

// Serials only grow, so the latest caller sorts above the others of its band, while the band
// itself still outranks the serial.
void HeadlessBackend::toTopOfBand(HeadlessWindow& window) { window.stackSerial = nextSerial_++; }

// Does not look at takesFocus; show checks that separately, and activate deliberately does not.
bool HeadlessBackend::canFocus(const HeadlessWindow& window) const {
    return window.kind == WindowKind::Normal && window.visible;
}

// Changes focused_ at once but only queues the news, the loss before the gain. Id 0 stands for no
// window and gets no event; focusing the same window again queues nothing.
void HeadlessBackend::setFocus(WindowId window) {
    if (window == focused_) return;
    const WindowId previous = focused_;
    focused_ = window;
    if (previous != 0) queue(detail::FocusChange{previous, false}, now_);
    if (window != 0) queue(detail::FocusChange{window, true}, now_);
}

WindowId HeadlessBackend::createWindow(const WindowSpec& spec) {
    HeadlessWindow window;
    window.id = nextWindow_++;
    window.kind = spec.kind;
    window.title = spec.title;
    window.bounds = spec.bounds;
    window.stayOnTop = spec.stayOnTop;
    window.taskbar = spec.taskbar;
    window.takesFocus = spec.takesFocus;
    window.owner = spec.owner;
    // From here on the framebuffer holds exactly width times height pixels of the bounds; place
    // keeps that true, and present and presented index by it.
    const Size size = sizeOf(spec.bounds);
    window.framebuffer.assign(static_cast<std::size_t>(size.width) * size.height, 0);
    toTopOfBand(window);
    const WindowId id = window.id;
    windows_.emplace(id, std::move(window));
    return id;
}

void HeadlessBackend::destroyWindow(WindowId window) {
    if (windows_.erase(window) == 0) return;
    // Gone windows get no focus-out; the focus simply goes to no window of ours.
    if (focused_ == window) focused_ = 0;
    if (grab_ == window) grab_ = 0;
    if (keyboardGrab_ == window) keyboardGrab_ = 0;
    if (holding_ && holdOwner_ == window) holding_ = false;
}

void HeadlessBackend::setTitle(WindowId window, std::string_view title) {
    if (HeadlessWindow* w = find(window)) w->title = title;
}

// Takes one of three routes: placed as asked, placed at once where the window manager decides, or
// left unchanged with the answer queued for later.
void HeadlessBackend::setBounds(WindowId window, Rect bounds) {
    HeadlessWindow* w = find(window);
    if (w == nullptr) return;
    const MoveAnswers& answers = moveAnswers_;
    // Windows the window manager does not manage (menus) go where they are put.
    if (w->kind != WindowKind::Normal || (answers.obey && answers.delay == 0 && answers.offset == Point{})) {
        place(*w, bounds);
        return;
    }
    // The size is the program's to set; the place is the window manager's to give.
    const Point to = answers.obey ? Point{bounds.left + answers.offset.x, bounds.top + answers.offset.y}
                                  : Point{w->bounds.left, w->bounds.top};
    // With an offset of (5, 20), a 200x100 window asked to go to (100, 100) is given (105, 120) to
    // (305, 220). When the request is not obeyed, the old corner stays but the new size still
    // applies.
    const Rect given{to.x, to.y, to.x + bounds.width(), to.y + bounds.height()};
    if (answers.delay == 0) {
        place(*w, given);
        if (answers.told) queue(detail::WindowManagerMove{window, given, true}, now_);
        return;
    }
    // Until this event comes due the window keeps its old bounds and pixels, its size included.
    queue(detail::WindowManagerMove{window, given, answers.told}, now_ + answers.delay);
}

void HeadlessBackend::place(HeadlessWindow& w, Rect bounds) {
    // The old size has to be read before the bounds are overwritten, since the framebuffer is
    // still laid out by it.
    const Size from = sizeOf(w.bounds);
    const Size to = sizeOf(bounds);
    w.bounds = bounds;
    // A pure move keeps the pixels and needs no repaint.
    if (from == to) return;
    w.framebuffer = resized(w.framebuffer, from, to);
    // A resized window has lost its content as far as the window system is concerned.
    if (w.visible && to.width > 0 && to.height > 0)
        queue(detail::Exposure{w.id, Rect{0, 0, to.width, to.height}}, now_);
}

void HeadlessBackend::moveByWindowManager(WindowId window, Rect bounds) {
    script(detail::WindowManagerMove{window, bounds});
}

void HeadlessBackend::setStayOnTop(WindowId window, bool stayOnTop) {
    HeadlessWindow* w = find(window);
    // An unchanged flag returns early so that setting it again does not restack the window; a real
    // change puts it on top of its new band.
    if (w == nullptr || w->stayOnTop == stayOnTop) return;
    w->stayOnTop = stayOnTop;
    toTopOfBand(*w);
}

void HeadlessBackend::setTaskbar(WindowId window, bool taskbar) {
    if (HeadlessWindow* w = find(window)) w->taskbar = taskbar;
}

void HeadlessBackend::setIcon(WindowId window, const Image& icon) {
    if (HeadlessWindow* w = find(window)) w->icon = icon;
}

// Mapping puts the window on top of its band. Only a window that accepts the focus from the
// window manager gets it, and only when asked to.
void HeadlessBackend::show(WindowId window, bool activate) {
    HeadlessWindow* w = find(window);
    if (w == nullptr || w->kind == WindowKind::Hidden) return;
    toTopOfBand(*w);
    // A window already showing is still raised above, but gets no second exposure.
    if (!w->visible) {
        w->visible = true;
        const Size size = sizeOf(w->bounds);
        if (size.width > 0 && size.height > 0)
            queue(detail::Exposure{window, Rect{0, 0, size.width, size.height}}, now_);
    }
    if (activate && w->takesFocus && canFocus(*w)) setFocus(window);
}

void HeadlessBackend::hide(WindowId window) {
    HeadlessWindow* w = find(window);
    if (w == nullptr || !w->visible) return;
    w->visible = false;
    // Unlike destroyWindow, this goes through setFocus, so the window, which still exists, is told
    // that it lost the focus.
    if (focused_ == window) setFocus(0);
    // The window system ends grabs whose window stops being viewable.
    if (grab_ == window) grab_ = 0;
    if (keyboardGrab_ == window) keyboardGrab_ = 0;
    if (holding_ && holdOwner_ == window) holding_ = false;
}

void HeadlessBackend::raise(WindowId window) {
    if (HeadlessWindow* w = find(window)) toTopOfBand(*w);
}

// A foreground request is the program's own wish, so it focuses even a window that the window
// manager would not focus on its own (takesFocus false).
void HeadlessBackend::activate(WindowId window) {
    // Recorded before any check, so requests for unknown or unfocusable windows appear in the list
    // too.
    foregroundRequests_.push_back(window);
    HeadlessWindow* w = find(window);
    if (w == nullptr || !canFocus(*w)) return;
    toTopOfBand(*w);
    setFocus(window);
}

void HeadlessBackend::setCursor(WindowId window, Cursor cursor) {
    if (HeadlessWindow* w = find(window)) w->cursor = cursor;
}

// The first pixel of the view belongs to the top-left corner of area, not of the window. Only the
// part inside both the window and the frame is copied.
void HeadlessBackend::present(WindowId window, Size frame, Rect area, const PixelView& pixels) {
    HeadlessWindow* w = find(window);
    if (w == nullptr) return;
    // Counts calls, including those that turn out to show nothing.
    ++w->presentCount;
    const Size size = sizeOf(w->bounds);
    const Rect shown =
        intersect(area, Rect{0, 0, std::min(size.width, frame.width), std::min(size.height, frame.height)});
    if (shown.empty()) {
        w->lastPresented = Rect{};
        return;
    }
    // Checked only after the empty case, so a call that shows nothing may come without pixels.
    assert(pixels.pixels != nullptr && pixels.stride >= pixels.width);
    for (int y = shown.top; y < shown.bottom; ++y) {
        // Skips what was clipped off: with area.left at -10 and shown.left at 0, each row starts
        // 10 pixels into the source.
        const std::uint32_t* source = pixels.pixels +
                                      static_cast<std::ptrdiff_t>(y - area.top) * pixels.stride +
                                      (shown.left - area.left);
        std::copy(source, source + shown.width(),
                  w->framebuffer.begin() + static_cast<std::ptrdiff_t>(y) * size.width + shown.left);
    }
    w->presentedPixels += static_cast<std::int64_t>(shown.width()) * shown.height();
    w->lastPresented = shown;
}

// The view points into the window's own framebuffer without copying, so a resize or destroyWindow
// invalidates it. Rows have no padding, hence the stride equals the width; an unknown window gives
// an empty view.
PixelView HeadlessBackend::presented(WindowId window) const {
    const HeadlessWindow* w = find(window);
    if (w == nullptr) return {};
    const Size size = sizeOf(w->bounds);
    return {w->framebuffer.data(), size.width, size.height, size.width};
}

std::vector<WindowId> HeadlessBackend::windowIds() const {
    std::vector<WindowId> ids;
    ids.reserve(windows_.size());
    for (const auto& entry : windows_) ids.push_back(entry.first);
    return ids;
}

bool HeadlessBackend::hasWindow(WindowId window) const { return find(window) != nullptr; }

// For callers that require the window to exist: an unknown id throws, where find returns null.
const HeadlessWindow& HeadlessBackend::window(WindowId window) const {
    const HeadlessWindow* w = find(window);
    if (w == nullptr) throw std::out_of_range("headless: no window " + std::to_string(window));
    return *w;
}

// Visible windows from bottom to top. An ordinary window with serial 9 comes before a stay-on-top
// one with serial 3, because the band is compared first.
std::vector<WindowId> HeadlessBackend::stackingOrder() const {
    std::vector<const HeadlessWindow*> shown;
    for (const auto& entry : windows_) {
        if (entry.second.visible) shown.push_back(&entry.second);
    }
    std::sort(shown.begin(), shown.end(), [](const HeadlessWindow* a, const HeadlessWindow* b) {
        const int bandA = band(*a);
        const int bandB = band(*b);
        return bandA != bandB ? bandA < bandB : a->stackSerial < b->stackSerial;
    });
    std::vector<WindowId> order;
    order.reserve(shown.size());
    for (const HeadlessWindow* w : shown) order.push_back(w->id);
    return order;
}

WindowId HeadlessBackend::windowAt(Point point) const {
    const std::vector<WindowId> order = stackingOrder();
    // Walks from the top down, so the first hit is the window that covers the others at that
    // point.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const HeadlessWindow* w = find(*it);
        if (w == nullptr) continue;
        const Rect& b = w->bounds;
        // Right and bottom edges are exclusive: a window from 0 to 100 contains x 99 but not 100,
        // so windows side by side never share a point.
        if (point.x >= b.left && point.x < b.right && point.y >= b.top && point.y < b.bottom) return *it;
    }
    return 0;
}

}  // namespace quorvel::backend::headless

// Reading the emulated screen: window pixels, the composed screen and PNG files of both.
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/backend/Rects.h"
#include "platform/codec/png/Png.h"

#include <algorithm>
#include <stdexcept>

namespace quorvel::backend::headless {

std::uint32_t HeadlessBackend::pixel(WindowId window, int x, int y) const {
    const HeadlessWindow& w = this->window(window);
    const int width = w.bounds.width();
    // Checked per axis, because a bad x could still give a valid index: in a window 100 wide, x
    // 100 in row 0 would read the first pixel of row 1.
    if (x < 0 || y < 0 || x >= width || y >= w.bounds.height())
        throw std::out_of_range("headless: pixel outside window " + std::to_string(window));
    return w.framebuffer[static_cast<std::size_t>(y) * width + x];
}

int HeadlessBackend::presentCount(WindowId window) const { return this->window(window).presentCount; }

std::int64_t HeadlessBackend::presentedPixels(WindowId window) const {
    return this->window(window).presentedPixels;
}

// An unknown window gives false and a message here, where pixel() throws.
bool HeadlessBackend::snapshot(WindowId window, const std::string& path, std::string* error) const {
    const HeadlessWindow* w = find(window);
    if (w == nullptr) {
        if (error != nullptr) *error = "headless: no window " + std::to_string(window);
        return false;
    }
    const int width = std::max(0, w->bounds.width());
    // Rows lie in the framebuffer without padding, so the stride equals the width.
    const PixelView view{w->framebuffer.data(), width, std::max(0, w->bounds.height()), width};
    return quorvel::png::writePng(path, view, error);
}

std::vector<std::uint32_t> HeadlessBackend::composeScreen() const {
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(screen_.width) * screen_.height,
                                      kDesktopColor);
    // Painted bottom to top, so a higher window overwrites what it covers.
    for (const WindowId id : stackingOrder()) {
        const HeadlessWindow& w = *find(id);
        const int width = w.bounds.width();
        // Clipped to the screen, since a window may lie partly outside it and the copy below would
        // otherwise run past a row or the buffer.
        const Rect shown = intersect(w.bounds, Rect{0, 0, screen_.width, screen_.height});
        for (int y = shown.top; y < shown.bottom; ++y) {
            // Skips the pixels cut off at the top and left: for a window from x -20 to 80,
            // shown.left is 0, so each row is read from column 20 on, 80 pixels long.
            const auto row = w.framebuffer.begin() + static_cast<std::ptrdiff_t>(y - w.bounds.top) * width +
                             (shown.left - w.bounds.left);
            std::copy(row, row + shown.width(),
                      screen.begin() + static_cast<std::ptrdiff_t>(y) * screen_.width + shown.left);
        }
    }
    return screen;
}

bool HeadlessBackend::screenshot(const std::string& path, std::string* error) const {
    // Held in a local because the view only points at these pixels while the file is written.
    const std::vector<std::uint32_t> screen = composeScreen();
    return quorvel::png::writePng(
        path, PixelView{screen.data(), screen_.width, screen_.height, screen_.width}, error);
}

}  // namespace quorvel::backend::headless

// Putting a window's framebuffer on the screen: of the region said to have changed, only the pixels
// the server does not have yet. They go through the connection: the largest region, a whole window
// at its first paint or after an expose, is a few hundred kilobytes, which the server reads faster
// than it could set up and attach a shared memory segment.
#pragma once

#include "platform/backend/x11/x11_xlib.h"

#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/ShownFrame.h"

namespace quorvel::backend::x11 {

class Presenter {
public:
    Presenter(Display* display, Window window, Visual* visual, int depth);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Where the frame's top-left corner lies in the window (a part of a large window); (0, 0) by
    // default.
    void setOrigin(Point origin) { origin_ = origin; }
    // Takes what differs from the server's copy in `pixels`, the new contents of `area` (window
    // coordinates) of a window of `frame` pixels; it goes out with the next flush(), together
    // with the rest of the tick's repaints.
    void present(Size frame, Rect area, const PixelView& pixels);
    // The window's pixels as presented so far.
    PixelView shown() const { return shown_.pixels(); }
    // Sends what the presents since the last flush changed.
    void flush();
    // The window has left the screen: nothing waiting is sent, and our copy goes; the window is
    // repainted whole when it is shown and exposed again.
    void release();
    // The server has lost the window's contents in `area` (an Expose): send it again when asked.
    void forget(Rect area) { shown_.forget(area); }

private:
    bool pixelsMatchVisual() const;
    void put(const PixelView& frame, Rect dirty);
    void convertRows(const PixelView& frame, Rect dirty, XImage* image);

    Display* display_;
    Window window_;
    Visual* visual_;
    int depth_;
    bool directPixels_;
    GC gc_ = nullptr;
    std::vector<std::uint32_t> converted_;
    ShownFrame shown_;
    std::vector<Rect> pending_;
    Point origin_{};
};

}  // namespace quorvel::backend::x11

// Putting a window's framebuffer on the screen: of the region said to have changed, only the pixels
// the server does not have yet, through shared memory when the server is on this machine and the
// region is large.
#pragma once

#include "platform/backend/x11/x11_xlib.h"

// After Xlib, whose types it uses.
#include <X11/extensions/XShm.h>

#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/ShownFrame.h"

namespace quorvel::backend::x11 {

class Presenter {
public:
    Presenter(Display* display, Window window, Visual* visual, int depth, bool sharedMemory);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Takes what differs from the server's copy in the `dirty` part (window coordinates) of
    // `frame`; it goes out with the next flush(), together with the rest of the tick's repaints.
    void present(const PixelView& frame, Rect dirty);
    // Sends what the presents since the last flush changed.
    void flush();
    // The server has lost the window's contents in `area` (an Expose): send it again when asked.
    void forget(Rect area) { shown_.forget(area); }
    // The server has finished reading the shared segment (an MIT-SHM completion event). The
    // segment goes at once: large regions come only with a first paint, an expose or a new size,
    // and kept, it would hold another copy of the window for the rest of the run.
    void onShmCompletion();
    // Whether a shared segment is attached now.
    bool holdsSharedMemory() const { return shmImage_ != nullptr; }
    // Regions of at least this many pixels go through shared memory.
    static constexpr int kShmMinimumArea = 128 * 128;

private:
    bool pixelsMatchVisual() const;
    void putPlain(const PixelView& frame, Rect dirty);
    bool putShared(const PixelView& frame, Rect dirty);
    bool ensureShmImage(int width, int height);
    void releaseShmImage();
    void convertRows(const PixelView& frame, Rect dirty, XImage* image, int imageLeft, int imageTop);

    Display* display_;
    Window window_;
    Visual* visual_;
    int depth_;
    bool directPixels_;
    bool shmAllowed_;
    GC gc_ = nullptr;
    XShmSegmentInfo shm_{};
    XImage* shmImage_ = nullptr;
    bool shmBusy_ = false;
    std::vector<std::uint32_t> converted_;
    ShownFrame shown_;
    std::vector<Rect> pending_;
};

// True when MIT-SHM can be used: the extension is there and the connection is a local socket.
bool sharedMemoryUsable(Display* display);

}  // namespace quorvel::backend::x11

#include "platform/backend/x11/x11_present.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/backend/Rects.h"
#include "platform/backend/x11/x11_display.h"
#include "platform/backend/x11/x11_visual_pixels.h"

namespace quorvel::backend::x11 {
namespace {

bool hostIsLittleEndian() { return std::endian::native == std::endian::little; }

}  // namespace

bool sharedMemoryUsable(Display* display) {
    if (!XShmQueryExtension(display)) return false;
    // A segment id means nothing to a server on another machine.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return false;
    }
    return address.ss_family == AF_UNIX;
}

Presenter::Presenter(Display* display, Window window, Visual* visual, int depth, bool sharedMemory)
    : display_(display), window_(window), visual_(visual), depth_(depth), shmAllowed_(sharedMemory) {
    directPixels_ = pixelsMatchVisual();
}

Presenter::~Presenter() {
    releaseShmImage();
    if (gc_) XFreeGC(display_, gc_);
}

// Our 0x00RRGGBB pixels can be sent as they are to a 24-bit TrueColor visual with the usual masks
// and 32 bits per pixel in the server's byte order.
bool Presenter::pixelsMatchVisual() const {
    if (depth_ != 24 && depth_ != 32) return false;
    if (visual_->red_mask != 0xFF0000 || visual_->green_mask != 0xFF00 || visual_->blue_mask != 0xFF) {
        return false;
    }
    if ((ImageByteOrder(display_) == LSBFirst) != hostIsLittleEndian()) return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display_, &count);
    bool thirtyTwo = false;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth_) thirtyTwo = formats[i].bits_per_pixel == 32;
    }
    if (formats) XFree(formats);
    return thirtyTwo;
}

void Presenter::present(const PixelView& frame, Rect dirty) {
    if (dirty.empty() || !frame.pixels) return;
    // A new size starts our copy afresh: what waits must go out of the old one first.
    const PixelView shown = shown_.pixels();
    if (frame.width != shown.width || frame.height != shown.height) flush();
    for (const Rect& r : shown_.take(frame, dirty)) addArea(pending_, r);
}

// The pixels go out from our copy of what the server shows, so the caller's frame may change or
// go away between a present and the flush.
void Presenter::flush() {
    if (pending_.empty()) return;
    if (!gc_) gc_ = XCreateGC(display_, window_, 0, nullptr);
    const PixelView shown = shown_.pixels();
    Rect bounds = pending_.front();
    for (const Rect& r : pending_) bounds = unite(bounds, r);
    if (!(shmAllowed_ && bounds.width() * bounds.height() >= kShmMinimumArea && putShared(shown, bounds))) {
        for (const Rect& r : pending_) putPlain(shown, r);
    }
    pending_.clear();
}

void Presenter::putPlain(const PixelView& frame, Rect dirty) {
    if (directPixels_) {
        // Wrap the caller's pixels; Xlib sends only the sub-rectangle asked for.
        XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                     reinterpret_cast<char*>(const_cast<std::uint32_t*>(frame.pixels)),
                                     static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height),
                                     32, frame.stride * 4);
        if (!image) return;
        XPutImage(display_, window_, gc_, image, dirty.left, dirty.top, dirty.left, dirty.top,
                  static_cast<unsigned>(dirty.width()), static_cast<unsigned>(dirty.height()));
        image->data = nullptr;
        XDestroyImage(image);
        return;
    }
    converted_.assign(static_cast<std::size_t>(dirty.width()) * static_cast<std::size_t>(dirty.height()), 0);
    XImage* image =
        XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(dirty.width()), static_cast<unsigned>(dirty.height()), 32, 0);
    if (!image) return;
    std::vector<char> storage(static_cast<std::size_t>(image->bytes_per_line) *
                              static_cast<std::size_t>(dirty.height()));
    image->data = storage.data();
    convertRows(frame, dirty, image, 0, 0);
    XPutImage(display_, window_, gc_, image, 0, 0, dirty.left, dirty.top,
              static_cast<unsigned>(dirty.width()), static_cast<unsigned>(dirty.height()));
    image->data = nullptr;
    XDestroyImage(image);
}

// For visuals whose pixel layout differs from ours: one pixel at a time through Xlib.
void Presenter::convertRows(const PixelView& frame, Rect dirty, XImage* image, int imageLeft, int imageTop) {
    for (int y = dirty.top; y < dirty.bottom; ++y) {
        const std::uint32_t* row = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
        for (int x = dirty.left; x < dirty.right; ++x) {
            XPutPixel(image, imageLeft + x - dirty.left, imageTop + y - dirty.top,
                      toVisualPixel(row[x], *visual_));
        }
    }
}

bool Presenter::putShared(const PixelView& frame, Rect dirty) {
    if (!ensureShmImage(frame.width, frame.height)) return false;
    // The server may still be reading the segment from the last put; its completion event is
    // then in the queue or on the way, and a round trip brings it in.
    if (shmBusy_) XSync(display_, False);
    if (directPixels_) {
        for (int y = dirty.top; y < dirty.bottom; ++y) {
            std::memcpy(
                shmImage_->data + static_cast<std::ptrdiff_t>(y) * shmImage_->bytes_per_line + dirty.left * 4,
                frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride + dirty.left,
                static_cast<std::size_t>(dirty.width()) * 4);
        }
    } else {
        convertRows(frame, dirty, shmImage_, dirty.left, dirty.top);
    }
    XShmPutImage(display_, window_, gc_, shmImage_, dirty.left, dirty.top, dirty.left, dirty.top,
                 static_cast<unsigned>(dirty.width()), static_cast<unsigned>(dirty.height()), True);
    shmBusy_ = true;
    return true;
}

bool Presenter::ensureShmImage(int width, int height) {
    if (shmImage_ && shmImage_->width >= width && shmImage_->height >= height) return true;
    releaseShmImage();
    shmImage_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &shm_,
                                static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!shmImage_) {
        shmAllowed_ = false;
        return false;
    }
    shm_.shmid = shmget(
        IPC_PRIVATE, static_cast<std::size_t>(shmImage_->bytes_per_line) * static_cast<std::size_t>(height),
        IPC_CREAT | 0600);
    if (shm_.shmid < 0) {
        XDestroyImage(shmImage_);
        shmImage_ = nullptr;
        shmAllowed_ = false;
        return false;
    }
    shm_.shmaddr = shmImage_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = True;
    bool attached = false;
    if (shm_.shmaddr != reinterpret_cast<char*>(-1)) {
        ErrorTrap trap(display_);
        XShmAttach(display_, &shm_);
        attached = !trap.failed();
    }
    // Marked for removal now, so the segment goes away with the last process using it.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (shm_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm_.shmaddr);
        shmImage_->data = nullptr;
        XDestroyImage(shmImage_);
        shmImage_ = nullptr;
        shmAllowed_ = false;
        return false;
    }
    shmBusy_ = false;
    return true;
}

void Presenter::onShmCompletion() {
    shmBusy_ = false;
    releaseShmImage();
}

void Presenter::releaseShmImage() {
    if (!shmImage_) return;
    // The server reads a put while it handles it, so before a detach sent after it; our own
    // mapping can go at once, and the segment, marked for removal, goes with the server's.
    XShmDetach(display_, &shm_);
    shmdt(shm_.shmaddr);
    shmImage_->data = nullptr;
    XDestroyImage(shmImage_);
    shmImage_ = nullptr;
}

}  // namespace quorvel::backend::x11

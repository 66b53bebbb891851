#include "platform/backend/x11/x11_present.h"

#include <X11/Xutil.h>

#include <bit>

#include "platform/backend/x11/x11_visual_pixels.h"

namespace quorvel::backend::x11 {
namespace {

bool hostIsLittleEndian() { return std::endian::native == std::endian::little; }

}  // namespace

Presenter::Presenter(Display* display, Window window, Visual* visual, int depth)
    : display_(display), window_(window), visual_(visual), depth_(depth) {
    directPixels_ = pixelsMatchVisual();
}

Presenter::~Presenter() {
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

void Presenter::present(Size frame, Rect area, const PixelView& pixels) {
    if (area.empty() || !pixels.pixels) return;
    // A new size starts our copy afresh: what waits must go out of the old one first.
    if (frame != shown_.size()) flush();
    for (const Rect& r : shown_.take(frame, area, pixels)) addArea(pending_, r);
}

// The pixels go out from our copy of what the server shows, so the caller's frame may change or
// go away between a present and the flush.
void Presenter::flush() {
    if (pending_.empty()) return;
    if (!gc_) gc_ = XCreateGC(display_, window_, 0, nullptr);
    const PixelView shown = shown_.pixels();
    for (const Rect& r : pending_) put(shown, r);
    pending_.clear();
}

void Presenter::release() {
    pending_.clear();
    converted_ = std::vector<std::uint32_t>();
    shown_.release();
}

void Presenter::put(const PixelView& frame, Rect dirty) {
    if (directPixels_) {
        // Wrap the caller's pixels; Xlib sends only the sub-rectangle asked for.
        XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                     reinterpret_cast<char*>(const_cast<std::uint32_t*>(frame.pixels)),
                                     static_cast<unsigned>(frame.width), static_cast<unsigned>(frame.height),
                                     32, frame.stride * 4);
        if (!image) return;
        XPutImage(display_, window_, gc_, image, dirty.left, dirty.top, origin_.x + dirty.left,
                  origin_.y + dirty.top, static_cast<unsigned>(dirty.width()),
                  static_cast<unsigned>(dirty.height()));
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
    convertRows(frame, dirty, image);
    XPutImage(display_, window_, gc_, image, 0, 0, origin_.x + dirty.left, origin_.y + dirty.top,
              static_cast<unsigned>(dirty.width()), static_cast<unsigned>(dirty.height()));
    image->data = nullptr;
    XDestroyImage(image);
}

// For visuals whose pixel layout differs from ours: one pixel at a time through Xlib.
void Presenter::convertRows(const PixelView& frame, Rect dirty, XImage* image) {
    for (int y = dirty.top; y < dirty.bottom; ++y) {
        const std::uint32_t* row = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
        for (int x = dirty.left; x < dirty.right; ++x) {
            XPutPixel(image, x - dirty.left, y - dirty.top, toVisualPixel(row[x], *visual_));
        }
    }
}

}  // namespace quorvel::backend::x11

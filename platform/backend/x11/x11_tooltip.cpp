/*
 * Places a tray tip near the pointer and draws it. show() creates the window on first use, has
 * showPicture() or showText() store the content and return its size, then positions the window and
 * calls onExpose(). That draws from the stored content alone, so later Expose events can repaint
 * without the spec. An empty picture_ selects the text. visible_ guards hide() and onExpose(), so
 * neither touches a window that has not been created.
 */
#include "platform/backend/x11/x11_tooltip.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>

#include "platform/backend/x11/x11_props.h"
#include "platform/backend/x11/x11_window_hints.h"

namespace quorvel::backend::x11 {
namespace {

constexpr unsigned long kTipBackground = 0xFFFFE1;
constexpr unsigned long kTipText = 0x000000;
constexpr int kPaddingX = 4;
constexpr int kPaddingY = 2;
constexpr Point kPointerOffset{12, 20};
constexpr int kAboveGap = 4;

}  // namespace

std::string latin1FromUtf8(std::string_view utf8) {
    std::string result;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = 1;
        unsigned code = lead;
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0x80) {
            code = '?';  // a stray continuation byte
        }
        if (length == 2 && i + 1 < utf8.size()) {
            // Five bits come from the lead byte and six from the next: C3 A9 gives 3 << 6 | 0x29 =
            // 0xE9, which is é in Latin-1.
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
        } else if (length > 1) {
            // Three- and four-byte sequences are beyond Latin-1, so their bits are not decoded; a
            // two-byte sequence cut off by the end of the text also lands here.
            code = '?';
        }
        result.push_back(static_cast<char>(code <= 0xFF ? code : '?'));
        // Skipping the whole sequence yields one '?' per character, not one per byte. A truncated
        // sequence may carry i past the end, which the loop condition handles.
        i += static_cast<std::size_t>(length);
    }
    return result;
}

Tooltip::Tooltip(Display* display, const Atoms& atoms, int screen, Window root)
    : display_(display), atoms_(atoms), screen_(screen), root_(root) {}

Tooltip::~Tooltip() {
    // The presenter was built on window_, so it goes while that window still exists.
    presenter_.reset();
    if (font_) XFreeFont(display_, font_);
    if (gc_) XFreeGC(display_, gc_);
    if (window_) XDestroyWindow(display_, window_);
}

void Tooltip::create() {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.save_under = True;
    attributes.background_pixel = kTipBackground;
    attributes.border_pixel = kTipText;
    attributes.event_mask = ExposureMask;
    // X rejects a window of zero width or height, so it starts at 1 by 1 until show() gives it its
    // real size.
    window_ = XCreateWindow(display_, root_, 0, 0, 1, 1, 1, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWSaveUnder | CWBackPixel | CWBorderPixel | CWEventMask,
                            &attributes);
    setAtoms(display_, window_, atoms_._NET_WM_WINDOW_TYPE, {atoms_._NET_WM_WINDOW_TYPE_TOOLTIP});
    font_ = XLoadQueryFont(display_, "fixed");
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    XSetForeground(display_, gc_, kTipText);
    if (font_) XSetFont(display_, gc_, font_->fid);
}

void Tooltip::show(const TrayIconSpec& spec, Point pointer) {
    if (spec.tip.empty()) return;
    if (!window_) create();
    setIdentity(display_, atoms_, window_, spec.tip);
    const Size size = spec.tipPicture ? showPicture(*spec.tipPicture) : showText(spec.tip);
    const int border = picture_.empty() ? 1 : 0;
    const auto scaled = [&](int length) {
        return static_cast<int>(std::floor(length * std::max(spec.scale, 1.0) + 0.5));
    };
    // X window sizes leave out the border, so both sides are added for placement: text 50 wide
    // occupies 52 pixels.
    const int width = size.width + 2 * border;
    const int height = size.height + 2 * border;
    const int screenWidth = DisplayWidth(display_, screen_);
    const int screenHeight = DisplayHeight(display_, screen_);
    int x = std::min(pointer.x + scaled(kPointerOffset.x), screenWidth - width);
    // At scale 1 on a screen 1080 high, a 19-pixel tip for a pointer at y 1070 would end at 1109,
    // so it moves above, to 1070 - 19 - 4 = 1047.
    int y = pointer.y + scaled(kPointerOffset.y);
    // Trays sit at the bottom of the screen as often as at the top: keep the tip on screen.
    if (y + height > screenHeight) y = pointer.y - height - scaled(kAboveGap);
    XSetWindowBorderWidth(display_, window_, static_cast<unsigned>(border));
    // Clamping to zero comes last, so a tip larger than the screen keeps its top left corner in
    // view.
    XMoveResizeWindow(display_, window_, std::max(x, 0), std::max(y, 0), static_cast<unsigned>(size.width),
                      static_cast<unsigned>(size.height));
    XMapRaised(display_, window_);
    visible_ = true;
    // A window already mapped at the same size may get no Expose event, so changed content is
    // drawn here directly.
    onExpose();
}

Size Tooltip::showText(std::string_view utf8Text) {
    picture_.clear();
    text_ = latin1FromUtf8(utf8Text);
    const int textWidth = font_ ? XTextWidth(font_, text_.data(), static_cast<int>(text_.size()))
                                : static_cast<int>(text_.size()) * 6;
    const int lineHeight = font_ ? font_->ascent + font_->descent : 13;
    return {textWidth + 2 * kPaddingX, lineHeight + 2 * kPaddingY};
}

Size Tooltip::showPicture(const Image& picture) {
    picture_.clear();
    for (const std::uint32_t pixel : picture.argb) picture_.push_back(pixel & 0xFFFFFFu);
    pictureSize_ = {picture.width, picture.height};
    return pictureSize_;
}

void Tooltip::hide() {
    if (!visible_) return;
    XUnmapWindow(display_, window_);
    visible_ = false;
}

void Tooltip::onExpose() {
    // An Expose event queued before the window was hidden can still arrive afterwards.
    if (!visible_) return;
    if (!picture_.empty()) {
        if (!presenter_) {
            presenter_ = std::make_unique<Presenter>(display_, window_, DefaultVisual(display_, screen_),
                                                     DefaultDepth(display_, screen_));
        }
        // The server has lost the window's contents: send the whole picture again, now.
        const int width = pictureSize_.width;
        const Rect whole{0, 0, width, pictureSize_.height};
        presenter_->forget(whole);
        presenter_->present({width, pictureSize_.height}, whole,
                            {picture_.data(), width, pictureSize_.height, width});
        presenter_->flush();
        return;
    }
    if (!font_) return;
    // XDrawString paints only the glyphs' own pixels, so the previous text has to be cleared
    // first.
    XClearWindow(display_, window_);
    // The y coordinate is the baseline, hence the ascent added to the top padding.
    XDrawString(display_, window_, gc_, kPaddingX, kPaddingY + font_->ascent, text_.data(),
                static_cast<int>(text_.size()));
}

}  // namespace quorvel::backend::x11

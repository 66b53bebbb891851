// The tip shown beside the pointer while it rests on a tray icon: an override-redirect window
// showing the tip as the toolkit drew it, or else one line of text in the server's core "fixed"
// font.
#pragma once

#include "platform/backend/x11/x11_xlib.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/x11/x11_atoms.h"
#include "platform/backend/x11/x11_present.h"

namespace quorvel::backend::x11 {

class Tooltip {
public:
    Tooltip(Display* display, const Atoms& atoms, int screen, Window root);
    ~Tooltip();
    Tooltip(const Tooltip&) = delete;
    Tooltip& operator=(const Tooltip&) = delete;

    void show(const TrayIconSpec& spec, Point pointer);
    void hide();
    bool visible() const { return visible_; }
    bool owns(Window window) const { return window != None && window == window_; }
    void onExpose();

private:
    void create();
    Size showText(std::string_view utf8Text);
    Size showPicture(const Image& picture);

    Display* display_;
    const Atoms& atoms_;
    int screen_;
    Window root_;
    Window window_ = None;
    GC gc_ = nullptr;
    XFontStruct* font_ = nullptr;
    std::string text_;                    // Latin-1, as core fonts want it
    std::vector<std::uint32_t> picture_;  // 0x00RRGGBB; empty: the text is drawn
    Size pictureSize_;
    std::unique_ptr<Presenter> presenter_;
    bool visible_ = false;
};

// UTF-8 to Latin-1; characters beyond it become '?'.
std::string latin1FromUtf8(std::string_view utf8);

}  // namespace quorvel::backend::x11

#include "platform/backend/x11/x11_tray.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/backend/IconScaling.h"
#include "platform/backend/Placement.h"
#include "platform/backend/x11/x11_display.h"
#include "platform/backend/x11/x11_present.h"
#include "platform/backend/x11/x11_props.h"
#include "platform/backend/x11/x11_visual_pixels.h"
#include "platform/backend/x11/x11_window_hints.h"

namespace quorvel::backend::x11 {
namespace {

constexpr long kSystemTrayRequestDock = 0;
constexpr long kXembedMapped = 1;
constexpr int kInitialEmbeddedSize = 22;
constexpr int kStandaloneMargin = 4;
// Hosts built on some toolkits shrink an icon without a minimum size to one pixel wide.
constexpr int kEmbeddedMinimum = 16;
// No tray shows a larger icon; a host that makes the window larger (any size up to 32767 x 32767)
// gets the icon this large in its middle, the window's background around it.
constexpr int kLargestDrawnIcon = 256;

// Sizes on the screen grow with the display's scale, as the program's windows do.
// Halves round up, as the toolkit rounds its windows' sizes.
int scaled(int size, const TrayIconSpec& spec) {
    return static_cast<int>(std::floor(size * std::max(spec.scale, 1.0) + 0.5));
}
// Behind an icon with transparent parts when neither the host's visual nor its background can be had.
constexpr std::uint32_t kFallbackBackground = 0xD4D0C8;

constexpr long kIconEventMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                LeaveWindowMask | ExposureMask | StructureNotifyMask;

std::string_view titleOf(const TrayIconSpec& spec) {
    return spec.tip.empty() ? std::string_view("quorvel") : std::string_view(spec.tip);
}

void setRole(Display* display, const Atoms& atoms, Window window) {
    setUtf8Property(display, window, atoms.WM_WINDOW_ROLE, XA_STRING, "tray-icon");
}

// The icon scaled to fit `size`, over the pixels already there.
void drawIconOver(const Image& icon, Size size, std::vector<std::uint32_t>& pixels) {
    const Rect place = fitIcon({icon.width, icon.height}, size);
    if (place.empty()) return;
    const Image scaled = scaleImage(icon, place.width(), place.height());
    compositeOver(scaled, place.left, place.top, pixels.data(), size.width, size.height, size.width);
}

// The icon scaled to fit `size`, premultiplied as a 32-bit visual wants it, transparent around it.
std::vector<std::uint32_t> premultipliedIcon(const Image& icon, Size size) {
    std::vector<std::uint32_t> pixels(
        static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 0);
    const Rect place = fitIcon({icon.width, icon.height}, size);
    if (place.empty()) return pixels;
    const Image scaled = scaleImage(icon, place.width(), place.height());
    for (int y = 0; y < scaled.height; ++y) {
        for (int x = 0; x < scaled.width; ++x) {
            const std::uint32_t p = scaled.argb[static_cast<std::size_t>(y * scaled.width + x)];
            const std::uint32_t a = p >> 24;
            auto premultiply = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            pixels[static_cast<std::size_t>((place.top + y) * size.width + place.left + x)] =
                a << 24 | premultiply((p >> 16) & 0xFF) << 16 | premultiply((p >> 8) & 0xFF) << 8 |
                premultiply(p & 0xFF);
        }
    }
    return pixels;
}

}  // namespace

TrayManager::TrayManager(Display* display, const Atoms& atoms, int screen, Window root,
                         std::function<std::vector<Monitor>()> monitors)
    : display_(display),
      atoms_(atoms),
      screen_(screen),
      root_(root),
      monitors_(std::move(monitors)),
      tooltip_(display, atoms, screen, root) {
    findHost();
}

TrayManager::~TrayManager() {
    for (auto& [id, icon] : icons_) {
        destroyEmbedded(icon);
        if (icon.standalone) XDestroyWindow(display_, icon.standalone);
    }
}

// Looks the host up under a server grab, so that it cannot vanish between the lookup and our
// request to hear of its destruction.
void TrayManager::findHost() {
    XGrabServer(display_);
    const Window owner = XGetSelectionOwner(display_, atoms_.traySelection);
    if (owner != None) XSelectInput(display_, owner, StructureNotifyMask);
    XUngrabServer(display_);
    XFlush(display_);
    host_ = owner;
    hostVisual_ = nullptr;
    if (host_ == None) return;

    ErrorTrap trap(display_);
    const auto visualIds = readLongs(display_, host_, atoms_._NET_SYSTEM_TRAY_VISUAL, XA_VISUALID);
    if (trap.failed() || !visualIds || visualIds->empty()) return;
    XVisualInfo wanted{};
    wanted.visualid = visualIds->front();
    wanted.screen = screen_;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(display_, VisualIDMask | VisualScreenMask, &wanted, &count);
    if (found && count > 0 && found[0].depth == 32) hostVisual_ = found[0].visual;
    if (found) XFree(found);
}

void TrayManager::add(TrayId id, const TrayIconSpec& spec, Millis now) {
    Icon& icon = icons_[id];
    icon.spec = &spec;
    dock(icon, now);
}

void TrayManager::modify(TrayId id, const TrayIconSpec& spec) {
    const auto it = icons_.find(id);
    if (it == icons_.end()) return;
    Icon& icon = it->second;
    icon.spec = &spec;
    for (Window window : {icon.embedded, icon.standalone}) {
        if (window) setIdentity(display_, atoms_, window, titleOf(spec));
    }
    if (icon.standalone) setWindowIcon(display_, atoms_, icon.standalone, spec.icon);
    if (icon.docked) paintEmbedded(icon);
    if (icon.standaloneShown) paint(icon, icon.standalone);
    if (hoverIcon_ == id && tooltip_.visible()) tooltip_.show(spec, hoverPoint_);
}

void TrayManager::remove(TrayId id) {
    const auto it = icons_.find(id);
    if (it == icons_.end()) return;
    if (hoverIcon_ == id) pointerLeftOrPressed();
    destroyEmbedded(it->second);
    if (it->second.standalone) XDestroyWindow(display_, it->second.standalone);
    icons_.erase(it);
    XFlush(display_);
}

TrayId TrayManager::iconOf(Window window) const {
    if (window == None) return 0;
    for (const auto& [id, icon] : icons_) {
        if (icon.embedded == window || icon.standalone == window) return id;
    }
    return 0;
}

TrayManager::Icon* TrayManager::findByWindow(Window window) {
    const TrayId id = iconOf(window);
    return id ? &icons_.at(id) : nullptr;
}

// Offers a fresh window to the current host; the stand-alone window stays as it is until the
// host has taken the icon (or shows it when there is no host).
void TrayManager::dock(Icon& icon, Millis now) {
    destroyEmbedded(icon);
    if (host_ == None) {
        showStandalone(icon);
        return;
    }
    createEmbedded(icon);
    ErrorTrap trap(display_);
    sendClientMessage(display_, host_, host_, atoms_._NET_SYSTEM_TRAY_OPCODE,
                      {CurrentTime, kSystemTrayRequestDock, static_cast<long>(icon.embedded), 0, 0},
                      NoEventMask);
    if (trap.failed()) {
        // The host went away between the lookup and the request; its DestroyNotify follows.
        destroyEmbedded(icon);
        showStandalone(icon);
        return;
    }
    icon.dockDeadline = now + kDockTimeout;
}

void TrayManager::createEmbedded(Icon& icon) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = kIconEventMask;
    unsigned long mask = CWEventMask;
    int depth = CopyFromParent;
    Visual* visual = CopyFromParent;
    if (hostVisual_) {
        // The host composites icons drawn with alpha in its own 32-bit visual.
        icon.colormap = XCreateColormap(display_, root_, hostVisual_, AllocNone);
        attributes.colormap = icon.colormap;
        attributes.background_pixel = 0;
        attributes.border_pixel = 0;
        mask |= CWColormap | CWBackPixel | CWBorderPixel;
        depth = 32;
        visual = hostVisual_;
    } else {
        // Otherwise the icon's window shows the host's background, and the icon is blended over it.
        attributes.background_pixmap = ParentRelative;
        mask |= CWBackPixmap;
    }
    const int initial = scaled(kInitialEmbeddedSize, *icon.spec);
    icon.embedded =
        XCreateWindow(display_, root_, 0, 0, static_cast<unsigned>(initial), static_cast<unsigned>(initial),
                      0, depth, InputOutput, visual, mask, &attributes);
    icon.embeddedArgb = hostVisual_ != nullptr;
    icon.embeddedSize = {initial, initial};
    icon.docked = false;

    const long info[2] = {0, kXembedMapped};
    XChangeProperty(display_, icon.embedded, atoms_._XEMBED_INFO, atoms_._XEMBED_INFO, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    XSizeHints sizeHints{};
    sizeHints.flags = PMinSize | PBaseSize;
    sizeHints.min_width = sizeHints.min_height = scaled(kEmbeddedMinimum, *icon.spec);
    sizeHints.base_width = sizeHints.base_height = scaled(kEmbeddedMinimum, *icon.spec);
    XSetWMNormalHints(display_, icon.embedded, &sizeHints);
    setIdentity(display_, atoms_, icon.embedded, titleOf(*icon.spec));
    setRole(display_, atoms_, icon.embedded);
}

void TrayManager::destroyEmbedded(Icon& icon) {
    if (icon.embedded) XDestroyWindow(display_, icon.embedded);
    if (icon.colormap) XFreeColormap(display_, icon.colormap);
    icon.embedded = None;
    icon.colormap = None;
    icon.docked = false;
    icon.dockDeadline = 0;
}

// In the top-right corner of the screen's work area, a margin in from its edges, or where the
// user has moved it since; in sight on a monitor either way, whatever the monitors are now.
Rect TrayManager::standaloneBounds(Icon& icon) {
    const int side = scaled(kStandaloneSize, *icon.spec);
    const int margin = scaled(kStandaloneMargin, *icon.spec);
    const std::vector<Rect> areas = workAreas(monitors_());
    if (icon.standalonePlace) {
        const Point p = *icon.standalonePlace;
        return placeInside(Rect{p.x, p.y, p.x + side, p.y + side}, areas);
    }
    const int width = DisplayWidth(display_, screen_);
    const Rect withMargin = placeInside(Rect{width - side - 2 * margin, 0, width, side + 2 * margin}, areas);
    const Rect bounds{withMargin.left + margin, withMargin.top + margin, withMargin.left + margin + side,
                      withMargin.top + margin + side};
    icon.cornerPlace = Point{bounds.left, bounds.top};
    return bounds;
}

void TrayManager::monitorsChanged() {
    for (auto& [id, icon] : icons_) {
        if (!icon.standaloneShown) continue;
        const Rect bounds = standaloneBounds(icon);
        XMoveWindow(display_, icon.standalone, bounds.left, bounds.top);
    }
    XFlush(display_);
}

void TrayManager::showStandalone(Icon& icon) {
    if (icon.standaloneShown) return;
    const int side = scaled(kStandaloneSize, *icon.spec);
    const Rect bounds = standaloneBounds(icon);
    if (!icon.standalone) {
        XSetWindowAttributes attributes{};
        attributes.event_mask = kIconEventMask;
        attributes.background_pixel = kFallbackBackground;
        icon.standalone = XCreateWindow(display_, root_, bounds.left, bounds.top, static_cast<unsigned>(side),
                                        static_cast<unsigned>(side), 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWEventMask | CWBackPixel, &attributes);
        setIdentity(display_, atoms_, icon.standalone, titleOf(*icon.spec));
        setRole(display_, atoms_, icon.standalone);
        setWindowIcon(display_, atoms_, icon.standalone, icon.spec->icon);
    }
    // In a screen corner, above other windows, never focused, without a taskbar entry: a hidden
    // main window can always be brought back from here.
    setPreMapHints(display_, atoms_, icon.standalone,
                   {bounds, /*stayOnTop=*/true, /*taskbar=*/false, /*takesFocus=*/false, /*activate=*/false});
    XMoveWindow(display_, icon.standalone, bounds.left, bounds.top);
    XMapWindow(display_, icon.standalone);
    XFlush(display_);
    icon.standaloneShown = true;
}

void TrayManager::hideStandalone(Icon& icon) {
    if (!icon.standaloneShown) return;
    XWithdrawWindow(display_, icon.standalone, screen_);
    XFlush(display_);
    icon.standaloneShown = false;
}

void TrayManager::paint(const Icon& icon, Window window) {
    const int side = scaled(kStandaloneSize, *icon.spec);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side),
                                      kFallbackBackground);
    drawIconOver(icon.spec->icon, {side, side}, pixels);
    presentPixels(window, pixels, {0, 0, side, side});
}

// In the host's 32-bit visual the host blends the icon itself; otherwise the icon is blended
// here over the host's background as our window shows it.
void TrayManager::paintEmbedded(const Icon& icon) {
    const Rect area = drawnIconArea(icon.embeddedSize, kLargestDrawnIcon);
    if (!icon.embedded || area.empty()) return;
    const Size size{area.width(), area.height()};
    if (icon.embeddedArgb) {
        putArgb(icon.embedded, premultipliedIcon(icon.spec->icon, size), area);
        return;
    }
    std::vector<std::uint32_t> pixels = hostBackground(icon.embedded, area);
    drawIconOver(icon.spec->icon, size, pixels);
    presentPixels(icon.embedded, pixels, area);
}

void TrayManager::presentPixels(Window window, const std::vector<std::uint32_t>& pixels, Rect area) {
    Presenter presenter(display_, window, DefaultVisual(display_, screen_), DefaultDepth(display_, screen_));
    presenter.setOrigin({area.left, area.top});
    const Size size{area.width(), area.height()};
    presenter.present(size, {0, 0, size.width, size.height},
                      {pixels.data(), size.width, size.height, size.width});
    presenter.flush();
}

void TrayManager::putArgb(Window window, std::vector<std::uint32_t> pixels, Rect area) {
    const Size size{area.width(), area.height()};
    XImage* image = XCreateImage(display_, hostVisual_, 32, ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(size.width),
                                 static_cast<unsigned>(size.height), 32, size.width * 4);
    if (!image) return;
    // A GC made for the default depth does not fit a 32-bit window.
    GC gc = XCreateGC(display_, window, 0, nullptr);
    XPutImage(display_, window, gc, image, 0, 0, area.left, area.top, static_cast<unsigned>(size.width),
              static_cast<unsigned>(size.height));
    XFreeGC(display_, gc);
    image->data = nullptr;
    XDestroyImage(image);
}

// What the ParentRelative background shows through `area` of our window, as 0x00RRGGBB; the
// fallback colour where the server will not say (a part off the screen, for one).
std::vector<std::uint32_t> TrayManager::hostBackground(Window window, Rect area) {
    const Size size{area.width(), area.height()};
    std::vector<std::uint32_t> pixels(
        static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), kFallbackBackground);
    XClearArea(display_, window, area.left, area.top, static_cast<unsigned>(size.width),
               static_cast<unsigned>(size.height), False);
    ErrorTrap trap(display_);
    XImage* background = XGetImage(display_, window, area.left, area.top, static_cast<unsigned>(size.width),
                                   static_cast<unsigned>(size.height), AllPlanes, ZPixmap);
    if (!trap.failed() && background) {
        const Visual& visual = *DefaultVisual(display_, screen_);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const unsigned long pixel = XGetPixel(background, x, y);
                pixels[static_cast<std::size_t>(y * size.width + x)] = fromVisualPixel(pixel, visual);
            }
        }
    }
    if (background) XDestroyImage(background);
    return pixels;
}

void TrayManager::hostLost() {
    host_ = None;
    hostVisual_ = nullptr;
    for (auto& [id, icon] : icons_) {
        // The dead host's save-set may just have put our window back on the root, mapped.
        destroyEmbedded(icon);
        showStandalone(icon);
    }
}

void TrayManager::pointerEntered(TrayId icon, Point root, Millis now) {
    hoverIcon_ = icon;
    hoverPoint_ = root;
    if (!tooltip_.visible()) tipDue_ = now + kTipDelay;
}

void TrayManager::pointerMoved(Point root) { hoverPoint_ = root; }

void TrayManager::pointerLeftOrPressed() {
    hoverIcon_ = 0;
    tipDue_.reset();
    tooltip_.hide();
}

bool TrayManager::handleEvent(const XEvent& event, Millis now) {
    switch (event.type) {
    case ClientMessage: return handleClientMessage(event.xclient, now);
    case DestroyNotify: return handleDestroy(event.xdestroywindow, now);
    case ReparentNotify: return handleReparent(event.xreparent);
    case ConfigureNotify: return handleConfigure(event.xconfigure);
    case Expose: return handleExpose(event.xexpose);
    case MapNotify:
    case UnmapNotify: return findByWindow(event.xany.window) != nullptr || tooltip_.owns(event.xany.window);
    default: return false;
    }
}

void TrayManager::dockAll(Millis now) {
    for (auto& [id, icon] : icons_) dock(icon, now);
}

bool TrayManager::handleClientMessage(const XClientMessageEvent& event, Millis now) {
    if (event.window == root_ && event.message_type == atoms_.MANAGER &&
        static_cast<Atom>(event.data.l[1]) == atoms_.traySelection) {
        // A host has started (or restarted): every icon moves into it.
        findHost();
        dockAll(now);
        return true;
    }
    return findByWindow(event.window) != nullptr;
}

bool TrayManager::handleDestroy(const XDestroyWindowEvent& event, Millis now) {
    if (host_ != None && event.window == host_) {
        hostLost();
        findHost();
        if (host_ != None) dockAll(now);
        return true;
    }
    return findByWindow(event.window) != nullptr;
}

bool TrayManager::handleReparent(const XReparentEvent& event) {
    Icon* icon = findByWindow(event.window);
    if (!icon || icon->embedded != event.window) return false;
    if (event.parent == root_) {
        // Given back: the host refused the icon or is going away; show it ourselves until a host
        // announces itself.
        destroyEmbedded(*icon);
        showStandalone(*icon);
    } else {
        icon->docked = true;
        icon->dockDeadline = 0;
        hideStandalone(*icon);
    }
    return true;
}

bool TrayManager::handleConfigure(const XConfigureEvent& event) {
    Icon* icon = findByWindow(event.window);
    if (!icon) return false;
    if (icon->embedded == event.window) {
        icon->embeddedSize = {event.width, event.height};
    } else if (event.send_event && icon->standaloneShown) {
        // The window manager's word on where the stand-alone window is (the user may have moved
        // it): it comes back there after a spell in a tray host. Still in its corner, it keeps to
        // the corner when the screen changes.
        const Point place{event.x, event.y};
        if (icon->standalonePlace || place != icon->cornerPlace) icon->standalonePlace = place;
    }
    return true;
}

bool TrayManager::handleExpose(const XExposeEvent& event) {
    if (tooltip_.owns(event.window)) {
        if (event.count == 0) tooltip_.onExpose();
        return true;
    }
    const Icon* icon = findByWindow(event.window);
    if (!icon) return false;
    if (event.count == 0) {
        if (icon->embedded == event.window)
            paintEmbedded(*icon);
        else
            paint(*icon, icon->standalone);
    }
    return true;
}

std::optional<Millis> TrayManager::nextDeadline() const {
    std::optional<Millis> next = tipDue_;
    for (const auto& [id, icon] : icons_) {
        if (icon.dockDeadline && (!next || icon.dockDeadline < *next)) next = icon.dockDeadline;
    }
    return next;
}

void TrayManager::runTimers(Millis now) {
    if (tipDue_ && now >= *tipDue_) {
        tipDue_.reset();
        const auto it = icons_.find(hoverIcon_);
        if (it != icons_.end()) tooltip_.show(*it->second.spec, hoverPoint_);
    }
    for (auto& [id, icon] : icons_) {
        if (icon.dockDeadline && now >= icon.dockDeadline) {
            // The host has not taken the icon: show it ourselves, keep the offer open.
            icon.dockDeadline = 0;
            if (!icon.docked) showStandalone(icon);
        }
    }
}

}  // namespace quorvel::backend::x11

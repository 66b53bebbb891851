// Tray icons: docked into the desktop's tray host over the freedesktop system tray protocol
// (XEmbed), or shown in a small stand-alone window of their own while no host runs.
#pragma once

#include "platform/backend/x11/x11_xlib.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/x11/x11_atoms.h"
#include "platform/backend/x11/x11_tooltip.h"

namespace quorvel::backend::x11 {

class TrayManager {
public:
    // `monitors` reads the desktop's monitors, where the stand-alone window must stay in sight.
    TrayManager(Display* display, const Atoms& atoms, int screen, Window root,
                std::function<std::vector<Monitor>()> monitors);
    ~TrayManager();
    TrayManager(const TrayManager&) = delete;
    TrayManager& operator=(const TrayManager&) = delete;

    // `spec` is the backend's own copy, which must stay in place until remove(): the pictures
    // are not copied again.
    void add(TrayId icon, const TrayIconSpec& spec, Millis now);
    bool has(TrayId icon) const { return icons_.contains(icon); }
    void modify(TrayId icon, const TrayIconSpec& spec);
    void remove(TrayId icon);

    // The icon a window shows (docked or stand-alone); 0 for other windows.
    TrayId iconOf(Window window) const;

    // The monitors changed: a stand-alone window comes back into sight, to its corner unless the
    // user has moved it elsewhere.
    void monitorsChanged();

    // Pointer activity on an icon, for the tip.
    void pointerEntered(TrayId icon, Point root, Millis now);
    void pointerMoved(Point root);
    void pointerLeftOrPressed();

    // Events about the tray host, the icon windows and the tip; true if the event was one of them.
    bool handleEvent(const XEvent& event, Millis now);

    std::optional<Millis> nextDeadline() const;
    void runTimers(Millis now);

    // How long a host may take to embed an icon before the stand-alone window shows it instead.
    static constexpr Millis kDockTimeout = 2000;
    static constexpr Millis kTipDelay = 600;
    static constexpr int kStandaloneSize = 32;  // at scale 1

private:
    struct Icon {
        const TrayIconSpec* spec = nullptr;
        Window embedded = None;     // the XEmbed window offered to the current host
        bool embeddedArgb = false;  // created with the host's 32-bit visual
        Colormap colormap = None;
        bool docked = false;      // the host has reparented it
        Millis dockDeadline = 0;  // 0: no docking pending
        Size embeddedSize{};
        Window standalone = None;
        bool standaloneShown = false;
        std::optional<Point> standalonePlace;  // where the user moved it
        Point cornerPlace;                     // where it was last put in its corner
    };

    void findHost();
    void dock(Icon& icon, Millis now);
    void createEmbedded(Icon& icon);
    void destroyEmbedded(Icon& icon);
    void showStandalone(Icon& icon);
    void hideStandalone(Icon& icon);
    Rect standaloneBounds(Icon& icon);
    void dockAll(Millis now);
    void paint(const Icon& icon, Window window);
    void paintEmbedded(const Icon& icon);
    // Pixels for `area` of the window, at its place.
    void presentPixels(Window window, const std::vector<std::uint32_t>& pixels, Rect area);
    void putArgb(Window window, std::vector<std::uint32_t> pixels, Rect area);
    std::vector<std::uint32_t> hostBackground(Window window, Rect area);
    void hostLost();
    Icon* findByWindow(Window window);

    // handleEvent's cases.
    bool handleClientMessage(const XClientMessageEvent& event, Millis now);
    bool handleDestroy(const XDestroyWindowEvent& event, Millis now);
    bool handleReparent(const XReparentEvent& event);
    bool handleConfigure(const XConfigureEvent& event);
    bool handleExpose(const XExposeEvent& event);

    Display* display_;
    const Atoms& atoms_;
    int screen_;
    Window root_;
    std::function<std::vector<Monitor>()> monitors_;
    Window host_ = None;
    Visual* hostVisual_ = nullptr;  // a 32-bit visual the host asks icons to use, if any
    std::map<TrayId, Icon> icons_;
    Tooltip tooltip_;
    TrayId hoverIcon_ = 0;
    Point hoverPoint_;
    std::optional<Millis> tipDue_;
};

}  // namespace quorvel::backend::x11

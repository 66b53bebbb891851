// Where each tray icon is shown: a StatusNotifierItem while a watcher runs on the session bus,
// else an XEmbed icon, docked in the tray host or in its stand-alone window. An icon moves when
// a watcher comes or goes, as it moves between tray hosts.
#include "platform/backend/x11/x11_backend.h"

#include <algorithm>

namespace quorvel::backend::x11 {
namespace {

// A bus that went away is looked for again after this, then twice as long each time up to the
// longest: one attempt is a failed connect, and a daemon that is restarted comes back at once.
constexpr Millis kBusRetryFirst = 500;
constexpr Millis kBusRetryLongest = 60 * 1000;
// How long a panel's click stands for the pointer's position while the pointer stays put.
constexpr Millis kHostClickValid = 2000;

}  // namespace

TrayId X11Backend::addTrayIcon(const TrayIconSpec& spec) {
    if (!usable()) return 0;
    const TrayId id = nextTrayId_++;
    const TrayIconSpec& kept = trayIcons_[id] = spec;
    if (sni_ && sni_->watcherPresent())
        sni_->add(id, kept);
    else if (!trayWaitsForBus())
        tray_->add(id, kept, now());
    XFlush(display_.get());
    return id;
}

void X11Backend::modifyTrayIcon(TrayId icon, const TrayIconSpec& spec) {
    if (!usable()) return;
    const auto it = trayIcons_.find(icon);
    if (it == trayIcons_.end()) return;
    // An XEmbed icon has no menu of its own to show: a new menu alone changes nothing there.
    const bool shownChanged = spec.icon != it->second.icon || spec.tip != it->second.tip;
    it->second = spec;
    if (sni_ && sni_->has(icon))
        sni_->modify(icon, it->second);
    else if (shownChanged)
        tray_->modify(icon, it->second);
    XFlush(display_.get());
}

void X11Backend::removeTrayIcon(TrayId icon) {
    if (!usable()) return;
    // The tray shows the kept copy until it lets the icon go.
    if (sni_) sni_->remove(icon);
    tray_->remove(icon);
    trayIcons_.erase(icon);
}

void X11Backend::placeTrayIcons() {
    const bool watched = sni_ && sni_->watcherPresent();
    for (const auto& [id, spec] : trayIcons_) {
        if (watched) {
            if (sni_->has(id)) continue;
            tray_->remove(id);
            sni_->add(id, spec);
        } else {
            if (sni_) sni_->remove(id);
            if (!tray_->has(id)) tray_->add(id, spec, now());
        }
    }
    XFlush(display_.get());
}

bool X11Backend::trayWaitsForBus() const { return !busAnswered_; }

bool X11Backend::sessionBusDue(Millis current) const {
    if (busRetryAt_) return *busRetryAt_ <= current;
    if (!busOpenBy_) return false;
    return *busOpenBy_ <= current || std::none_of(windows_.begin(), windows_.end(),
                                                  [](const auto& entry) { return entry.second->shown; });
}

// Opened once the window is on the screen: loading sd-bus then holds up nothing the user waits
// for, and the connection and its questions never wait for the bus. Icons added before wait for
// the answer (for a bounded time), so that none docks by XEmbed only to move to a watcher a
// moment later.
void X11Backend::openSessionBus() {
    const bool retry = busRetryAt_.has_value();
    busOpenBy_.reset();
    busRetryAt_.reset();
    sni_ = SniConnection::open(now());
    if (!sni_ && retry) scheduleBusRetry();
    if (!sni_) busAnswered_ = true;
    placeTrayIcons();
}

void X11Backend::scheduleBusRetry() {
    busRetryDelay_ = std::clamp(busRetryDelay_, kBusRetryFirst, kBusRetryLongest);
    busRetryAt_ = now() + busRetryDelay_;
    busRetryDelay_ = std::min(busRetryDelay_ * 2, kBusRetryLongest);
}

// The host's clicks reach the toolkit as a press and a release, the way a click on an XEmbed
// icon does, so the tray component tells clicks from double clicks by the same clock.
bool X11Backend::processBus() {
    SniNews news = sni_->process(now());
    if (news.settled) {
        busAnswered_ = true;
        busRetryDelay_ = 0;
    }
    if (news.lost) {
        sni_.reset();
        busAnswered_ = true;
        scheduleBusRetry();
    }
    for (const TrayId refused : news.refused) {
        const auto it = trayIcons_.find(refused);
        if (!sni_ || it == trayIcons_.end() || !sni_->has(refused)) continue;
        sni_->remove(refused);
        tray_->add(refused, it->second, now());
    }
    if (news.watcher || news.lost || news.settled) placeTrayIcons();
    bool delivered = false;
    for (const SniClick& click : news.clicks) {
        if (!sink_ || !trayIcons_.contains(click.icon)) continue;
        hostClick_ = HostClick{click.root, queryPointer(), now() + kHostClickValid};
        for (const MouseAction action : {MouseAction::Press, MouseAction::Release}) {
            sink_->inputTray(click.icon, {action, click.button, click.root, now()});
        }
        delivered = true;
    }
    for (const SniMenuChoice& choice : news.choices) {
        if (!sink_ || !trayIcons_.contains(choice.icon)) continue;
        sink_->inputTrayMenu(choice.icon, choice.item);
        delivered = true;
    }
    return delivered;
}

}  // namespace quorvel::backend::x11

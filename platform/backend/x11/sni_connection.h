// The session bus as the notification area sees it: whether a StatusNotifierWatcher runs, the
// items registered with it, and the bus's part in the one event loop (a descriptor to wait on and
// a deadline; no thread of its own).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/x11/sni_item.h"
#include "platform/backend/x11/sni_menu.h"
#include "platform/backend/x11/sni_object.h"

namespace quorvel::backend::x11 {

// What came of processing the bus, for the backend to act on once the bus is not busy.
struct SniNews {
    std::vector<SniClick> clicks;
    std::vector<SniMenuChoice> choices;
    std::optional<bool> watcher;  // a watcher came (true) or went (false)
    std::vector<TrayId> refused;  // items the watcher would not take
    bool lost = false;            // the bus connection is gone for good
};

class SniConnection {
public:
    // Whether open() may find a bus; false costs no library and no connection.
    static bool busMayRun();
    // The user's session bus, or none: then the desktop has no StatusNotifierItem hosts either.
    // None also when sd-bus is missing or incomplete.
    static std::unique_ptr<SniConnection> open();
    ~SniConnection();
    SniConnection(const SniConnection&) = delete;
    SniConnection& operator=(const SniConnection&) = delete;

    bool watcherPresent() const { return watcher_; }
    bool has(TrayId icon) const { return items_.contains(icon); }
    void add(TrayId icon, const TrayIconSpec& spec);
    void modify(TrayId icon, const TrayIconSpec& spec);
    void remove(TrayId icon);

    int fd() const;
    short pollEvents() const;
    std::optional<Millis> deadline() const;  // CLOCK_MONOTONIC milliseconds
    // Reads, answers and writes whatever the bus has; never waits.
    SniNews process();

    // The watcher's bus name has a new owner, or none.
    void watcherChanged(bool present);

private:
    explicit SniConnection(sd_bus* bus);
    const SniItem* find(std::string_view destination) const;

    sd_bus* bus_;
    bool watcher_ = false;
    std::map<TrayId, std::unique_ptr<SniItem>> items_;
    SniObjectHandlers handlers_;
    sd_bus_slot* objectSlot_ = nullptr;
    SniMenuHandlers menuHandlers_;
    sd_bus_slot* menuSlot_ = nullptr;
    sd_bus_slot* matchSlot_ = nullptr;
    SniNews news_;
};

}  // namespace quorvel::backend::x11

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
    bool settled = false;         // the bus has said whether a watcher runs, or had its time to
    bool lost = false;            // the bus connection is gone for good
};

class SniConnection {
public:
    // Whether open() may find a bus; false costs no library and no connection.
    static bool busMayRun();
    // The user's session bus, or none: then the desktop has no StatusNotifierItem hosts either.
    // None also when sd-bus is missing or incomplete. Never waits for the bus: whether a watcher
    // runs is asked and answered in process(), and settled() by `now` + a short bound at the latest.
    static std::unique_ptr<SniConnection> open(Millis now);
    ~SniConnection();
    SniConnection(const SniConnection&) = delete;
    SniConnection& operator=(const SniConnection&) = delete;

    bool watcherPresent() const { return watcher_; }
    bool settled() const { return settled_; }
    bool has(TrayId icon) const { return items_.contains(icon); }
    void add(TrayId icon, const TrayIconSpec& spec);
    void modify(TrayId icon, const TrayIconSpec& spec);
    void remove(TrayId icon);

    int fd() const;
    short pollEvents() const;
    std::optional<Millis> deadline() const;  // CLOCK_MONOTONIC milliseconds
    // Reads, answers and writes what the bus has, a bounded number of calls at a time; never waits.
    SniNews process(Millis now);

    // The watcher's bus name has a new owner, or none.
    void watcherChanged(bool present);

    // The bus's answer to whether a watcher runs (nullopt: an error instead).
    void watcherAnswered(std::optional<bool> present);

private:
    SniConnection(sd_bus* bus, Millis answerBy);
    const SniItem* find(std::string_view destination) const;
    // More replies wait to be written than a client that reads them would leave.
    bool backlogged() const;
    void settle();
    // Hands the last replies to the bus for at most a moment; a bus that does not read keeps none.
    void drain();

    sd_bus* bus_;
    bool watcher_ = false;
    bool settled_ = false;
    Millis answerBy_;
    sd_bus_slot* askSlot_ = nullptr;
    bool answered_ = false;  // the bus has spoken: what is queued is for a daemon that reads
    bool lost_ = false;
    // Messages handled since the allocator last gave memory back, and whether one was refused
    // for its size since.
    int burst_ = 0;
    bool oversized_ = false;
    std::map<TrayId, std::unique_ptr<SniItem>> items_;
    SniObjectHandlers handlers_;
    sd_bus_slot* objectSlot_ = nullptr;
    SniMenuHandlers menuHandlers_;
    sd_bus_slot* menuSlot_ = nullptr;
    sd_bus_slot* matchSlot_ = nullptr;
    SniNews news_;
};

}  // namespace quorvel::backend::x11

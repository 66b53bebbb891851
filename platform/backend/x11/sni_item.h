// One tray icon as a StatusNotifierItem. Each item owns a bus name of its own, which is how hosts
// address it and how it is removed: the watcher forgets an item when its name goes away.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/backend/Backend.h"

struct sd_bus;
struct sd_bus_slot;

namespace quorvel::backend::x11 {

// A click the host asked for: a press and release of `button` at `root`.
struct SniClick {
    TrayId icon = 0;
    MouseButton button = MouseButton::Left;
    Point root;
};

class SniItem {
public:
    // `refused` runs when the watcher turns the item down.
    SniItem(sd_bus* bus, TrayId id, const TrayIconSpec& spec, std::function<void(TrayId)> refused);
    ~SniItem();
    SniItem(const SniItem&) = delete;
    SniItem& operator=(const SniItem&) = delete;

    TrayId id() const { return id_; }
    const std::string& name() const { return name_; }
    const TrayIconSpec& spec() const { return spec_; }
    // Counts the changes of the menu's rows, so a host knows whether its copy is current.
    std::uint32_t menuRevision() const { return menuRevision_; }

    // Asks the current watcher to show the item.
    void registerWithWatcher();
    // New picture, tip or menu: the host is told which of them changed.
    void update(const TrayIconSpec& spec);

    // The watcher's answer to the registration.
    void registrationAnswered(bool refused);

private:
    void emit(const char* signal);

    sd_bus* bus_;
    TrayId id_;
    TrayIconSpec spec_;
    std::uint32_t menuRevision_ = 1;
    std::function<void(TrayId)> refused_;
    std::string name_;
    sd_bus_slot* nameSlot_ = nullptr;
    sd_bus_slot* registerSlot_ = nullptr;
};

}  // namespace quorvel::backend::x11

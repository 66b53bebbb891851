#include "platform/backend/x11/sni_item.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include "platform/backend/x11/sni_names.h"

namespace backend::x11 {
namespace {

int onRegistered(sd_bus_message* reply, void* item, sd_bus_error*) {
    static_cast<SniItem*>(item)->registrationAnswered(sd_bus_message_is_method_error(reply, nullptr) != 0);
    return 0;
}

}  // namespace

SniItem::SniItem(sd_bus* bus, TrayId id, const TrayIconSpec& spec, std::function<void(TrayId)> refused)
    : bus_(sd_bus_ref(bus)), id_(id), spec_(spec), refused_(std::move(refused)) {
    name_ = std::string(sni::itemNamePrefix) + std::to_string(getpid()) + "-" + std::to_string(id);
    // Asynchronous, and still in place before the registration: the bus handles one client's
    // requests in order.
    sd_bus_request_name_async(bus_, &nameSlot_, name_.c_str(), 0, nullptr, nullptr);
    registerWithWatcher();
}

SniItem::~SniItem() {
    sd_bus_slot_unref(registerSlot_);
    sd_bus_slot_unref(nameSlot_);
    sd_bus_release_name_async(bus_, nullptr, name_.c_str(), nullptr, nullptr);
    sd_bus_flush(bus_);
    sd_bus_unref(bus_);
}

void SniItem::registerWithWatcher() {
    registerSlot_ = sd_bus_slot_unref(registerSlot_);
    sd_bus_call_method_async(bus_, &registerSlot_, sni::watcherName, sni::watcherPath, sni::watcherInterface,
                             "RegisterStatusNotifierItem", &onRegistered, this, "s", name_.c_str());
}

void SniItem::registrationAnswered(bool refused) {
    registerSlot_ = sd_bus_slot_unref(registerSlot_);
    if (refused && refused_) refused_(id_);
}

void SniItem::update(const TrayIconSpec& spec) {
    const bool newIcon = spec.icon != spec_.icon;
    const bool newTip = spec.tip != spec_.tip;
    const bool newMenu = spec.menu != spec_.menu;
    spec_ = spec;
    if (newIcon) emit("NewIcon");
    if (newTip) {
        emit("NewTitle");
        emit("NewToolTip");
    }
    if (newMenu) {
        ++menuRevision_;
        sd_bus_emit_signal(bus_, sni::menuPath, sni::menuInterface, "LayoutUpdated", "ui", menuRevision_, 0);
    }
}

void SniItem::emit(const char* signal) {
    sd_bus_emit_signal(bus_, sni::itemPath, sni::itemInterface, signal, "");
}

}  // namespace backend::x11

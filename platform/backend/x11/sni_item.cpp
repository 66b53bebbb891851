#include "platform/backend/x11/sni_item.h"

#include <unistd.h>

#include "platform/backend/x11/sni_names.h"
#include "platform/backend/x11/sni_sdbus.h"

namespace quorvel::backend::x11 {
namespace {

int onRegistered(sd_bus_message* reply, void* item, sd_bus_error*) {
    static_cast<SniItem*>(item)->registrationAnswered(sdbus().message_is_method_error(reply, nullptr) != 0);
    return 0;
}

}  // namespace

SniItem::SniItem(sd_bus* bus, TrayId id, const TrayIconSpec& spec, std::function<void(TrayId)> refused)
    : bus_(sdbus().ref(bus)), id_(id), spec_(spec), refused_(std::move(refused)) {
    name_ = std::string(sni::kItemNamePrefix) + std::to_string(getpid()) + "-" + std::to_string(id);
    // Asynchronous, and still in place before the registration: the bus handles one client's
    // requests in order.
    sdbus().request_name_async(bus_, &nameSlot_, name_.c_str(), 0, nullptr, nullptr);
    registerWithWatcher();
}

SniItem::~SniItem() {
    sdbus().slot_unref(registerSlot_);
    sdbus().slot_unref(nameSlot_);
    sdbus().release_name_async(bus_, nullptr, name_.c_str(), nullptr, nullptr);
    sdbus().flush(bus_);
    sdbus().unref(bus_);
}

void SniItem::registerWithWatcher() {
    registerSlot_ = sdbus().slot_unref(registerSlot_);
    sdbus().call_method_async(bus_, &registerSlot_, sni::kWatcherName, sni::kWatcherPath,
                              sni::kWatcherInterface, "RegisterStatusNotifierItem", &onRegistered, this, "s",
                              name_.c_str());
}

void SniItem::registrationAnswered(bool refused) {
    registerSlot_ = sdbus().slot_unref(registerSlot_);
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
        sdbus().emit_signal(bus_, sni::kMenuPath, sni::kMenuInterface, "LayoutUpdated", "ui", menuRevision_,
                            0);
    }
}

void SniItem::emit(const char* signal) {
    sdbus().emit_signal(bus_, sni::kItemPath, sni::kItemInterface, signal, "");
}

}  // namespace quorvel::backend::x11

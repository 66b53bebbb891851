#include "platform/backend/x11/sni_item.h"

#include <unistd.h>

#include "platform/backend/x11/sni_names.h"
#include "platform/backend/x11/sni_sdbus.h"

namespace quorvel::backend::x11 {
namespace {

// A watcher answers a registration at once; one that has not within this bound is taken as a
// refusal, and the icon docks by XEmbed.
constexpr std::uint64_t kRegisterTimeoutUsec = 1000 * 1000;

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
    // Written by the loop, as every message is: a bus that does not read must not hold up the
    // program here.
    sdbus().release_name_async(bus_, nullptr, name_.c_str(), nullptr, nullptr);
    sdbus().unref(bus_);
}

void SniItem::registerWithWatcher() {
    registerSlot_ = sdbus().slot_unref(registerSlot_);
    sd_bus_message* call = nullptr;
    int r = sdbus().message_new_method_call(bus_, &call, sni::kWatcherName, sni::kWatcherPath,
                                            sni::kWatcherInterface, "RegisterStatusNotifierItem");
    if (r >= 0) r = sdbus().message_append(call, "s", name_.c_str());
    if (r >= 0) r = sdbus().call_async(bus_, &registerSlot_, call, &onRegistered, this, kRegisterTimeoutUsec);
    sdbus().message_unref(call);
    if (r < 0 && refused_) refused_(id_);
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

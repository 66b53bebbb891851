#include "platform/backend/x11/sni_connection.h"

#include <string>

#include "platform/backend/x11/sni_bus_address.h"
#include "platform/backend/x11/sni_names.h"
#include "platform/backend/x11/sni_sdbus.h"

namespace quorvel::backend::x11 {
namespace {

// The bus daemon answers at once; one that does not must not hold up the start for long.
constexpr std::uint64_t kStartCallTimeoutUsec = 1000 * 1000;

const std::string kWatcherMatch = std::string(
                                      "type='signal',sender='org.freedesktop.DBus',"
                                      "path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
                                      "member='NameOwnerChanged',arg0='") +
                                  sni::kWatcherName + "'";

int onNameOwnerChanged(sd_bus_message* message, void* connection, sd_bus_error*) {
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sdbus().message_read(message, "sss", &name, &oldOwner, &newOwner) >= 0) {
        static_cast<SniConnection*>(connection)->watcherChanged(newOwner && *newOwner);
    }
    return 0;
}

}  // namespace

bool SniConnection::busMayRun() { return sessionBusMayRun(); }

std::unique_ptr<SniConnection> SniConnection::open() {
    const SdBus* sd = openSdBus();
    sd_bus* bus = nullptr;
    if (!sd || sd->open_user(&bus) < 0) return nullptr;
    std::unique_ptr<SniConnection> connection(new SniConnection(bus));
    // The watch first, then the question: the bus daemon handles them in order, so a watcher
    // that starts in between is seen either way.
    if (sdbus().add_match_async(bus, &connection->matchSlot_, kWatcherMatch.c_str(), &onNameOwnerChanged,
                                nullptr, connection.get()) < 0) {
        return nullptr;
    }
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    int hasOwner = 0;
    int r = sdbus().message_new_method_call(bus, &call, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "NameHasOwner");
    if (r >= 0) r = sdbus().message_append(call, "s", sni::kWatcherName);
    if (r >= 0) r = sdbus().call(bus, call, kStartCallTimeoutUsec, nullptr, &reply);
    if (r >= 0) r = sdbus().message_read(reply, "b", &hasOwner);
    sdbus().message_unref(call);
    sdbus().message_unref(reply);
    if (r < 0) return nullptr;
    connection->watcher_ = hasOwner != 0;
    connection->handlers_.find = [c = connection.get()](std::string_view destination) {
        return c->find(destination);
    };
    connection->handlers_.clicked = [c = connection.get()](const SniClick& click) {
        c->news_.clicks.push_back(click);
    };
    connection->objectSlot_ = exportSniObject(bus, &connection->handlers_);
    if (!connection->objectSlot_) return nullptr;
    connection->menuHandlers_.find = connection->handlers_.find;
    connection->menuHandlers_.chosen = [c = connection.get()](const SniMenuChoice& choice) {
        c->news_.choices.push_back(choice);
    };
    connection->menuSlot_ = exportSniMenu(bus, &connection->menuHandlers_);
    if (!connection->menuSlot_) return nullptr;
    return connection;
}

SniConnection::SniConnection(sd_bus* bus) : bus_(bus) {}

SniConnection::~SniConnection() {
    items_.clear();
    sdbus().slot_unref(objectSlot_);
    sdbus().slot_unref(menuSlot_);
    sdbus().slot_unref(matchSlot_);
    sdbus().flush_close_unref(bus_);
}

// Hosts address an item by the name it registered; one that uses the connection's own name
// gets the first item.
const SniItem* SniConnection::find(std::string_view destination) const {
    for (const auto& [id, item] : items_) {
        if (item->name() == destination) return item.get();
    }
    return !destination.empty() && destination.front() == ':' && !items_.empty()
               ? items_.begin()->second.get()
               : nullptr;
}

void SniConnection::add(TrayId icon, const TrayIconSpec& spec) {
    items_[icon] = std::make_unique<SniItem>(bus_, icon, spec,
                                             [this](TrayId refused) { news_.refused.push_back(refused); });
}

void SniConnection::modify(TrayId icon, const TrayIconSpec& spec) {
    if (const auto it = items_.find(icon); it != items_.end()) it->second->update(spec);
}

void SniConnection::remove(TrayId icon) { items_.erase(icon); }

int SniConnection::fd() const { return sdbus().get_fd(bus_); }

short SniConnection::pollEvents() const {
    const int events = sdbus().get_events(bus_);
    return static_cast<short>(events < 0 ? 0 : events);
}

std::optional<Millis> SniConnection::deadline() const {
    std::uint64_t usec = 0;
    if (sdbus().get_timeout(bus_, &usec) < 0 || usec == UINT64_MAX) return std::nullopt;
    return static_cast<Millis>((usec + 999) / 1000);
}

void SniConnection::watcherChanged(bool present) {
    watcher_ = present;
    news_.watcher = present;
    // A watcher that replaces another knows none of our items yet.
    if (present) {
        for (auto& [id, item] : items_) item->registerWithWatcher();
    }
}

SniNews SniConnection::process() {
    int r = 0;
    while ((r = sdbus().process(bus_, nullptr)) > 0) {}
    if (r < 0) {
        news_.lost = true;
        watcher_ = false;
    }
    SniNews news = std::move(news_);
    news_ = {};
    return news;
}

}  // namespace quorvel::backend::x11

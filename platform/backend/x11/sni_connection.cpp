#include "platform/backend/x11/sni_connection.h"

#include <malloc.h>
#include <poll.h>

#include <ctime>
#include <string>

#include "platform/backend/x11/sni_bus_address.h"
#include "platform/backend/x11/sni_names.h"
#include "platform/backend/x11/sni_sdbus.h"

namespace quorvel::backend::x11 {
namespace {

// The bus daemon answers within milliseconds. One that has not said within this bound whether a
// watcher runs is taken to have none for now: tray icons dock by XEmbed, and move to the watcher
// if the answer comes after all.
constexpr Millis kAnswerWait = 1000;
// The time one wake of the loop spends on calls, so that a flood of them never holds up the
// refresh: the rest wait for the next wake, which comes at once.
constexpr Millis kWakeBudget = 10;
// Replies that may wait to be written before no further call is read: a client that sends calls
// without reading the answers fills its own queue in the bus daemon, not this process.
constexpr std::uint64_t kQueuedReplies = 8;
// After this many messages, or one refused for its size, the allocator's free pages go back to
// the system once the bus is idle again.
constexpr int kBurst = 64;
// What the last replies may cost the program's end.
constexpr Millis kDrainWait = 100;

const std::string kWatcherMatch = std::string(
                                      "type='signal',sender='org.freedesktop.DBus',"
                                      "path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
                                      "member='NameOwnerChanged',arg0='") +
                                  sni::kWatcherName + "'";

Millis monotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Millis>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int onNameOwnerChanged(sd_bus_message* message, void* connection, sd_bus_error*) {
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (sdbus().message_read(message, "sss", &name, &oldOwner, &newOwner) >= 0) {
        static_cast<SniConnection*>(connection)->watcherChanged(newOwner && *newOwner);
    }
    return 0;
}

int onNameHasOwner(sd_bus_message* reply, void* connection, sd_bus_error*) {
    int hasOwner = 0;
    std::optional<bool> present;
    if (!sdbus().message_is_method_error(reply, nullptr) && sdbus().message_read(reply, "b", &hasOwner) >= 0)
        present = hasOwner != 0;
    static_cast<SniConnection*>(connection)->watcherAnswered(present);
    return 0;
}

}  // namespace

bool SniConnection::busMayRun() { return sessionBusMayRun(); }

std::unique_ptr<SniConnection> SniConnection::open(Millis now) {
    const SdBus* sd = openSdBus();
    sd_bus* bus = nullptr;
    // The connection is made without waiting: the greeting and every call after it are answered
    // in process().
    if (!sd || sd->open_user(&bus) < 0) return nullptr;
    std::unique_ptr<SniConnection> connection(new SniConnection(bus, now + kAnswerWait));
    // The watch first, then the question: the bus daemon handles them in order, so a watcher
    // that starts in between is seen either way.
    if (sdbus().add_match_async(bus, &connection->matchSlot_, kWatcherMatch.c_str(), &onNameOwnerChanged,
                                nullptr, connection.get()) < 0) {
        return nullptr;
    }
    sd_bus_message* call = nullptr;
    int r = sdbus().message_new_method_call(bus, &call, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "NameHasOwner");
    if (r >= 0) r = sdbus().message_append(call, "s", sni::kWatcherName);
    if (r >= 0)
        r = sdbus().call_async(bus, &connection->askSlot_, call, &onNameHasOwner, connection.get(), 0);
    sdbus().message_unref(call);
    if (r < 0) return nullptr;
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
    connection->menuHandlers_.oversized = [c = connection.get()] { c->oversized_ = true; };
    connection->menuSlot_ = exportSniMenu(bus, &connection->menuHandlers_);
    if (!connection->menuSlot_) return nullptr;
    return connection;
}

SniConnection::SniConnection(sd_bus* bus, Millis answerBy) : bus_(bus), answerBy_(answerBy) {}

SniConnection::~SniConnection() {
    items_.clear();
    sdbus().slot_unref(askSlot_);
    sdbus().slot_unref(objectSlot_);
    sdbus().slot_unref(menuSlot_);
    sdbus().slot_unref(matchSlot_);
    drain();
    sdbus().close(bus_);
    sdbus().unref(bus_);
}

void SniConnection::drain() {
    // Before the greeting is answered nothing queued matters to anyone: the daemon forgets the
    // connection's names as it closes.
    if (!answered_ || lost_) return;
    const Millis end = monotonicNow() + kDrainWait;
    for (;;) {
        std::uint64_t queued = 0;
        if (sdbus().get_n_queued_write(bus_, &queued) < 0 || queued == 0) return;
        const Millis left = end - monotonicNow();
        if (left <= 0) return;
        pollfd fd{sdbus().get_fd(bus_), POLLOUT, 0};
        if (fd.fd < 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) return;
        if (sdbus().process(bus_, nullptr) < 0) return;
    }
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

bool SniConnection::backlogged() const {
    std::uint64_t queued = 0;
    return sdbus().get_n_queued_write(bus_, &queued) >= 0 && queued > kQueuedReplies;
}

short SniConnection::pollEvents() const {
    const int events = sdbus().get_events(bus_);
    if (events < 0) return 0;
    // While the replies wait, the loop wakes only to write them.
    return static_cast<short>(backlogged() ? events & POLLOUT : events);
}

std::optional<Millis> SniConnection::deadline() const {
    std::optional<Millis> due;
    std::uint64_t usec = 0;
    if (sdbus().get_timeout(bus_, &usec) >= 0 && usec != UINT64_MAX)
        due = static_cast<Millis>((usec + 999) / 1000);
    if (!settled_ && (!due || answerBy_ < *due)) due = answerBy_;
    return due;
}

void SniConnection::settle() {
    if (settled_) return;
    settled_ = true;
    news_.settled = true;
}

void SniConnection::watcherAnswered(std::optional<bool> present) {
    askSlot_ = sdbus().slot_unref(askSlot_);
    answered_ = true;
    settle();
    if (present && *present != watcher_) watcherChanged(*present);
}

void SniConnection::watcherChanged(bool present) {
    watcher_ = present;
    news_.watcher = present;
    // A watcher that replaces another knows none of our items yet.
    if (present) {
        for (auto& [id, item] : items_) item->registerWithWatcher();
    }
}

SniNews SniConnection::process(Millis now) {
    int r = 0;
    // At least once, which writes what waits; no further call is read while replies pile up.
    const Millis until = monotonicNow() + kWakeBudget;
    do {
        r = sdbus().process(bus_, nullptr);
        if (r <= 0) break;
        ++burst_;
    } while (!backlogged() && monotonicNow() < until);
    if (r < 0) {
        news_.lost = true;
        lost_ = true;
        watcher_ = false;
    } else if (r == 0 && (burst_ >= kBurst || oversized_) && !backlogged()) {
        // A burst leaves its messages' memory with the allocator, which keeps it for the rest of
        // the run unless asked to give it back.
        malloc_trim(0);
        burst_ = 0;
        oversized_ = false;
    }
    if (!settled_ && now >= answerBy_) settle();
    SniNews news = std::move(news_);
    news_ = {};
    return news;
}

}  // namespace quorvel::backend::x11

// Built without sd-bus: there is never a session bus, so no item is ever made and the rest of
// the class is never reached.
#include "platform/backend/x11/sni_connection.h"

namespace quorvel::backend::x11 {

bool SniConnection::busMayRun() { return false; }
std::unique_ptr<SniConnection> SniConnection::open(Millis) { return nullptr; }
SniConnection::~SniConnection() = default;
SniItem::~SniItem() = default;
void SniConnection::add(TrayId, const TrayIconSpec&) {}
void SniConnection::modify(TrayId, const TrayIconSpec&) {}
void SniConnection::remove(TrayId) {}
int SniConnection::fd() const { return -1; }
short SniConnection::pollEvents() const { return 0; }
std::optional<Millis> SniConnection::deadline() const { return std::nullopt; }
SniNews SniConnection::process(Millis) { return {}; }

}  // namespace quorvel::backend::x11

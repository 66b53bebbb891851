#include "platform/backend/x11/x11_server_clock.h"

#include <algorithm>

namespace quorvel::backend::x11 {

Millis ServerClock::toLocal(unsigned long serverTime, Millis localNow) {
    const auto stamp = static_cast<std::uint32_t>(serverTime);
    if (!started_) {
        started_ = true;
        extended_ = stamp;
        offset_ = localNow - extended_;
    } else {
        // Signed difference: follows the wrap and tolerates a slightly older stamp.
        extended_ += static_cast<std::int32_t>(stamp - last_);
        // An event is never read before it happened, so the smallest lag seen is the best
        // estimate of the offset between the clocks.
        offset_ = std::min(offset_, localNow - extended_);
    }
    last_ = stamp;
    return std::min(extended_ + offset_, localNow);
}

}  // namespace quorvel::backend::x11

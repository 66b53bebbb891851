// Maps the X server's 32-bit millisecond timestamps onto the backend's monotonic clock.
#pragma once

#include <cstdint>

#include "platform/backend/Backend.h"

namespace quorvel::backend::x11 {

class ServerClock {
public:
    // `serverTime`: an event's timestamp; `localNow`: the local clock when the event was read.
    Millis toLocal(unsigned long serverTime, Millis localNow);

private:
    bool started_ = false;
    std::uint32_t last_ = 0;     // the last timestamp seen, to follow the 49-day wrap
    std::int64_t extended_ = 0;  // the server time without the wrap
    std::int64_t offset_ = 0;    // local minus server time, smallest seen
};

}  // namespace quorvel::backend::x11

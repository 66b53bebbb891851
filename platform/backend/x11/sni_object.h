// The StatusNotifierItem interface at its fixed path. Every item of the process answers there;
// which one a call is for follows from the bus name the caller addressed.
#pragma once

#include <functional>
#include <string_view>

#include "platform/backend/x11/sni_item.h"

namespace quorvel::backend::x11 {

struct SniObjectHandlers {
    std::function<const SniItem*(std::string_view destination)> find;
    std::function<void(const SniClick&)> clicked;
};

// The slot that keeps the object exported; `handlers` must outlive it.
sd_bus_slot* exportSniObject(sd_bus* bus, SniObjectHandlers* handlers);

}  // namespace quorvel::backend::x11

// The tray icon's menu as panels that draw an item's menu themselves read it: the dbusmenu
// interface at its fixed path, answered for every item of the process as the item object is.
// Row ids are the menu items' own ids; id 0 is the menu itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/backend/x11/sni_item.h"

namespace quorvel::backend::x11 {

// A row the host reports as clicked.
struct SniMenuChoice {
    TrayId icon = 0;
    std::uint32_t item = 0;
};

struct SniMenuHandlers {
    std::function<const SniItem*(std::string_view destination)> find;
    std::function<void(const SniMenuChoice&)> chosen;
    // A call was refused for asking too much.
    std::function<void()> oversized;
};

// The slot that keeps the menu exported; `handlers` must outlive it.
sd_bus_slot* exportSniMenu(sd_bus* bus, SniMenuHandlers* handlers);

}  // namespace quorvel::backend::x11

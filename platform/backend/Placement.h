// Where the program puts its windows on a desktop of one or more monitors of any sizes, whose
// panels leave a work area on each.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/backend/Backend.h"

namespace quorvel::backend {

// `window` moved the least distance so that it lies wholly inside one of `areas`; unchanged when
// it lies inside one already, or when there is no area to go to. An area it fits in wins over a
// nearer one it does not. Where it fits in none, it goes to the nearest and keeps to that area's
// left and top edges, so that its top-left corner, where the program keeps its buttons, shows.
// Between areas equally near, the earlier one wins.
Rect placeInside(Rect window, std::span<const Rect> areas);

// Whether `window` shares a pixel with one of `areas`.
bool touchesAny(Rect window, std::span<const Rect> areas);

// The work areas of `monitors`, in their order.
std::vector<Rect> workAreas(std::span<const Monitor> monitors);
// The work area of the monitor that shows `point` (the nearest one when none does, the earlier of
// two equally near); nullopt without monitors. A point on a panel belongs to the panel's monitor.
std::optional<Rect> workAreaAt(Point point, std::span<const Monitor> monitors);

}  // namespace quorvel::backend

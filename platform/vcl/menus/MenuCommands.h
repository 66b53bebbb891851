// Inside the menus: the command numbers of the items, by which a menu drawn outside the toolkit
// names the item chosen there.
#pragma once

#include "platform/vcl/Menus.h"

namespace quorvel::menus {

// A new number for the item, never handed out again in this process.
UINT AddCommand(TMenuItem* item);
void RemoveCommand(UINT command);

}  // namespace quorvel::menus

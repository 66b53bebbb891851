#include "platform/vcl/menus/MenuCommands.h"

#include <map>

#include "platform/vcl/Forms.h"

namespace quorvel::menus {
namespace {

struct CommandTable {
    std::map<UINT, TMenuItem*> items;
    UINT next = 1;
    HWND window = 0;
};

CommandTable& Table() {
    static CommandTable table;
    return table;
}

// Posted, so the item runs from the message loop as a choice in the toolkit's menu does, never
// from inside the display backend that reported it.
void CommandMessage(TMessage& message) {
    if (message.Msg != WM_COMMAND) return;
    const auto it = Table().items.find(static_cast<UINT>(message.WParam));
    if (it == Table().items.end()) return;
    TMenuItem* item = it->second;
    if (item->Enabled && item->Visible) item->Click();
}

}  // namespace

UINT AddCommand(TMenuItem* item) {
    const UINT command = Table().next++;
    Table().items[command] = item;
    return command;
}

void RemoveCommand(UINT command) { Table().items.erase(command); }

}  // namespace quorvel::menus

// A fresh set of window services (a new display) has none of the old windows: make it again.
HWND PopupListWindow() {
    quorvel::menus::CommandTable& table = quorvel::menus::Table();
    if (!table.window || !IsWindow(table.window))
        table.window = AllocateHWnd(&quorvel::menus::CommandMessage);
    return table.window;
}

/*
 * Links menu items into a tree whose parents own and delete their children, and takes a dying item
 * out of the command table and any open menu before its parent lets go of it.
 */
#include <algorithm>

#include "platform/vcl/Menus.h"
#include "platform/vcl/menus/MenuCommands.h"
#include "platform/vcl/menus/MenuTracking.h"

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), command_(quorvel::menus::AddCommand(this)) {}

TMenuItem::~TMenuItem() {
    quorvel::menus::RemoveCommand(command_);
    quorvel::menus::ForgetItem(this);
    if (parent_) parent_->Remove(this);
    // Each item takes itself out of items_ as it goes.
    while (!items_.empty()) delete items_.back();
}

void TMenuItem::Add(TMenuItem* item) {
    if (!item || item == this || item->parent_ == this) return;
    // Leaving the old parent first keeps one item from standing in two lists and being deleted
    // twice.
    if (item->parent_) item->parent_->Remove(item);
    items_.push_back(item);
    item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
    if (!item || item->parent_ != this) return;
    std::erase(items_, item);
    item->parent_ = nullptr;
}

void TMenuItem::Click() {
    if (OnClick) OnClick(this);
}

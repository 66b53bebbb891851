// Popup menus: TPopupMenu and its TMenuItem rows (caption, small picture, click handler).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinTypes.h"

// One row of a menu. An item holds the items added to it; a menu shows the items of its root item
// (one level, no submenus). Destroying an item takes it out of its parent and destroys the items
// it holds.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    std::string Caption;
    bool Enabled = true;
    // A hidden item has no row in the menu.
    bool Visible = true;
    // A small picture (16 x 16) at the left of the caption; empty for none. As with classic menu
    // glyphs, pixels of the colour of its bottom-left pixel are transparent.
    TBitmap* Bitmap() { return &bitmap_; }
    TNotifyEvent OnClick;

    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_[static_cast<std::size_t>(index)]; }
    TMenuItem* Parent() const { return parent_; }

    // Runs OnClick with this item as the sender (what choosing it in an open menu does).
    virtual void Click();
    // The number a WM_COMMAND to PopupListWindow() carries to choose this item; never 0, and
    // never given to another item of the process.
    UINT Command() const { return command_; }

private:
    TBitmap bitmap_;
    UINT command_ = 0;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
};

// A menu opened at a screen position. Popup shows it there (moved to the other side of the
// position where the screen ends), holds the pointer and runs a nested message loop until an item
// is chosen with a left release, a press lands outside the menu, Escape is pressed or the
// application ends. The chosen item's OnClick runs after the menu has gone, before Popup returns.
class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    TMenuItem* Items() { return items_.get(); }
    // Runs before the menu shows.
    TNotifyEvent OnPopup;

    void Popup(int X, int Y);

private:
    std::unique_ptr<TMenuItem> items_;
};

// Where a menu drawn outside the toolkit (a desktop panel showing a tray icon's menu) reports the
// item chosen there: WM_COMMAND with wParam = the item's Command(). The item's OnClick runs as
// when it is chosen in the toolkit's own menu, if it is still there, enabled and visible.
HWND PopupListWindow();

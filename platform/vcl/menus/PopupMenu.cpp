#include "platform/vcl/Menus.h"
#include "platform/vcl/menus/MenuTracking.h"

TPopupMenu::TPopupMenu(TComponent* AOwner)
    : TComponent(AOwner), items_(std::make_unique<TMenuItem>(nullptr)) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(int X, int Y) {
    if (quorvel::menus::Tracking()) return;
    if (OnPopup) OnPopup(this);
    std::vector<TMenuItem*> rows;
    for (int i = 0; i < items_->Count(); ++i) {
        if (items_->Items(i)->Visible) rows.push_back(items_->Items(i));
    }
    TMenuItem* chosen = quorvel::menus::TrackMenu(rows, TPoint{X, Y});
    // This menu may have been destroyed while it was open; only the chosen item is used now,
    // and an item destroyed meanwhile is never chosen.
    if (chosen) chosen->Click();
}

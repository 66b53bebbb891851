/*
 * Keeps the ownership tree of components and tells others when one goes away. An owner deletes its
 * components along with itself, and a dying component takes itself out of its owner's list.
 * Components can also register with each other through FreeNotification; that link is held on both
 * sides, so either one may be destroyed first.
 */
#include <algorithm>

#include "platform/vcl/Classes.h"

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
    if (owner_) owner_->InsertComponent(this);
}

TComponent::~TComponent() {
    state_ |= csDestroying;
    // Tell everyone who asked; they may clear references to this component.
    const std::vector<TComponent*> notifies = freeNotifies_;
    // Walks a copy, since RemoveFreeNotification drops the entry from both components' lists while
    // the loop runs.
    for (TComponent* c : notifies) {
        c->RemoveFreeNotification(this);
        c->Notification(this, opRemove);
    }
    freeNotifies_.clear();
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* last = components_.back();
        delete last;  // its destructor takes it out of components_
    }
}

void TComponent::InsertComponent(TComponent* component) { components_.push_back(component); }

void TComponent::RemoveComponent(TComponent* component) {
    std::erase(components_, component);
    component->owner_ = nullptr;
    for (TComponent* c : components_) c->Notification(component, opRemove);
    Notification(component, opRemove);
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end()) {
        freeNotifies_.push_back(AComponent);
        // Makes the link mutual; the call that comes back finds AComponent already listed, which
        // ends the recursion.
        AComponent->FreeNotification(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end()) return;
    std::erase(freeNotifies_, AComponent);
    AComponent->RemoveFreeNotification(this);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::Loaded() { state_ &= ~static_cast<unsigned>(csLoading); }

void TComponent::SetDesigning(bool designing) {
    if (designing)
        state_ |= csDesigning;
    else
        state_ &= ~static_cast<unsigned>(csDesigning);
}

// Components: ownership, free notification, loading state.
#pragma once

#include <string>
#include <vector>

#include "Types.h"

enum class TOperation { opInsert, opRemove };
using enum TOperation;

enum TComponentStateBit : unsigned { csLoading = 1, csDesigning = 2, csDestroying = 4 };
using TComponentState = unsigned;

// A component is freed by its owner, after the owner's own destructor body; deleting a component
// by hand takes it out of its owner first. Components told by FreeNotification hear of its end.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_[static_cast<std::size_t>(index)]; }
    TComponentState ComponentState() const { return state_; }
    std::string Name;

    // AComponent's Notification(this, opRemove) runs when this component is destroyed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Runs after the component has been read from a stored description (clears csLoading).
    virtual void Loaded();
    // Marks the component as being read from a stored description.
    void BeginLoading() { state_ |= csLoading; }

protected:
    // Frees the owned components, last created first. Owners whose components depend on the
    // owner's own members call this at the start of their destructor.
    void DestroyComponents();
    void SetDesigning(bool designing);

private:
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    TComponentState state_ = 0;
};

// When a control's tip comes and goes. The tip appears once the pointer has rested on a control
// with ShowHint for the application's HintPause, and goes when the pointer leaves the control, on
// a press, when the control's form is hidden, or when the control goes.
#pragma once

#include <memory>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/forms/HintWindow.h"

namespace quorvel::forms {

class HintTracker {
public:
    HintTracker();
    ~HintTracker();
    HintTracker(const HintTracker&) = delete;
    HintTracker& operator=(const HintTracker&) = delete;

    // The pointer moved on a form, over `control` (null: over none), with no button held.
    void PointerOver(TControl* control);
    // A button went down on one of the program's windows.
    void Pressed();
    void FormHidden(const TCustomForm* form);
    void ControlGone(const TControl* control);
    void HintChanged(const TControl* control);
    // The control whose tip is up; null when none is.
    TControl* Shown() const;
    // Ends the tip and the wait for one.
    void Cancel();

private:
    enum class Stage {
        Idle,       // the pointer is on no control with a tip
        Waiting,    // it rests on one; the tip comes when the pause is over
        Showing,    // the tip is up
        Dismissed,  // a press ended it; it comes again only once the pointer has left the control
    };
    void Due();
    void ShowTip();
    void Enter(Stage stage, unsigned interval);
    // Whether the pointer is still on the control, which is still to be seen.
    bool PointerOnControl() const;

    Stage stage_ = Stage::Idle;
    TControl* control_ = nullptr;
    TTimer timer_;
    std::unique_ptr<HintWindow> window_;
};

}  // namespace quorvel::forms

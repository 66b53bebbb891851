#include "platform/vcl/forms/HintTracker.h"

namespace quorvel::forms {
namespace {

// The display tells the program nothing when the pointer leaves its window for the desktop: while
// a tip is up or awaited, where the pointer is, is asked this often.
constexpr unsigned kPointerCheck = 100;

}  // namespace

HintTracker::HintTracker() : timer_(nullptr) {
    timer_.SetEnabled(false);
    timer_.OnTimer = [this](TObject*) { Due(); };
}

HintTracker::~HintTracker() = default;

TControl* HintTracker::Shown() const { return stage_ == Stage::Showing ? control_ : nullptr; }

void HintTracker::Enter(Stage stage, unsigned interval) {
    stage_ = stage;
    timer_.SetEnabled(false);
    if (stage == Stage::Idle) return;
    timer_.SetInterval(interval);
    timer_.SetEnabled(true);
}

void HintTracker::Cancel() {
    window_.reset();
    control_ = nullptr;
    Enter(Stage::Idle, 0);
}

void HintTracker::PointerOver(TControl* control) {
    TControl* hinted = control && control->ShowHint ? control : nullptr;
    if (hinted == control_) return;
    // From one tip to the next the user is reading tips: the next one comes sooner.
    const bool reading = stage_ == Stage::Showing;
    Cancel();
    if (!hinted) return;
    control_ = hinted;
    Enter(Stage::Waiting, reading ? Application->HintShortPause : Application->HintPause);
}

void HintTracker::Pressed() {
    if (stage_ == Stage::Idle) return;
    window_.reset();
    Enter(Stage::Dismissed, kPointerCheck);
}

void HintTracker::FormHidden(const TCustomForm* form) {
    if (control_ && control_->Form() == form) Cancel();
}

void HintTracker::ControlGone(const TControl* control) {
    if (control == control_) Cancel();
}

void HintTracker::HintChanged(const TControl* control) {
    if (control != control_ || stage_ != Stage::Showing || !window_) return;
    if (control_->Hint().empty()) {
        window_.reset();
        Enter(Stage::Dismissed, kPointerCheck);
        return;
    }
    window_->SetText(control_->Hint());
}

void HintTracker::Due() {
    if (!PointerOnControl()) {
        Cancel();
        return;
    }
    if (stage_ == Stage::Waiting) ShowTip();
}

void HintTracker::ShowTip() {
    // The control says what its tip holds at the moment it appears.
    if (control_->OnShowHint) control_->OnShowHint(control_);
    // The handler may have hidden the control or emptied its tip.
    if (!control_ || !PointerOnControl() || control_->Hint().empty()) {
        if (control_) Enter(Stage::Dismissed, kPointerCheck);
        return;
    }
    POINT pointer{};
    GetCursorPos(&pointer);
    window_ = std::make_unique<HintWindow>(control_->Hint(), TPoint{pointer.x, pointer.y},
                                           control_->Form()->Handle());
    Enter(Stage::Showing, kPointerCheck);
}

bool HintTracker::PointerOnControl() const {
    if (!control_ || !control_->Showing()) return false;
    TCustomForm* form = control_->Form();
    if (!form || !form->HandleAllocated() || !IsWindowVisible(form->Handle())) return false;
    POINT pointer{};
    if (!GetCursorPos(&pointer)) return false;
    const TPoint origin = control_->ClientToScreen(TPoint{});
    return Bounds(origin.X, origin.Y, control_->Width(), control_->Height())
        .Contains(TPoint{pointer.x, pointer.y});
}

}  // namespace quorvel::forms

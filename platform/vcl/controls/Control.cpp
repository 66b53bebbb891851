/*
 * Holds the state shared by visual controls (bounds, visibility, colour, font, caption) and turns
 * changes to it into repaints and realignment. Setters return early when nothing changes, then
 * store the value and call a hook or Invalidate, which passes the control's rectangle to the form
 * in form coordinates. The form is found by climbing the parent links, so work that needs it must
 * happen while those links stand. For painting, PrepareCanvas aims a canvas at the control's part
 * of a surface, Paint draws, and LeaveCanvas detaches it.
 */
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/forms/HintTracker.h"

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), font_(std::make_unique<TFont>()) {
    // Changing the control's own font ends its link to the parent's font; ParentFontChanged takes
    // this handler off while it copies.
    font_->OnChange = [this](TObject*) {
        parentFont_ = false;
        FontChanged();
    };
}

TControl::~TControl() {
    // The form is told first, because Form() climbs through parent_ and could not find it once the
    // control is detached.
    if (TCustomForm* form = Form()) form->ControlRemoved(this);
    if (parent_) parent_->RemoveControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
    const bool showing = Showing();
    // The old rectangle is invalidated before the fields change and the new one after, so the
    // place the control leaves is repainted too.
    if (showing) Invalidate();
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    if (showing) Invalidate();
    BoundsChanged();
    RequestAlign();
}

void TControl::BoundsChanged() {}

void TControl::SetVisible(bool value) {
    if (visible_ == value) return;
    // Showing() reads visible_, so a control being hidden must be invalidated before the flag
    // drops, and one being shown after it is set.
    if (visible_ && Showing()) Invalidate();
    visible_ = value;
    if (visible_ && Showing()) Invalidate();
    RequestAlign();
}

void TControl::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Invalidate();
}

bool TControl::Showing() const {
    // The form's own visible mark does not count: its window may be shown without it.
    for (const TControl* c = this; c; c = c->parent_) {
        if (!c->parent_) return c->AsForm() != nullptr;
        if (!c->visible_) return false;
    }
    return false;
}

void TControl::SetParent(TWinControl* AParent) {
    if (parent_ == AParent) return;
    if (parent_) {
        // Both the repaint and the notice to the old form need the old parent link, so they come
        // before parent_ is replaced.
        if (Showing()) Invalidate();
        if (TCustomForm* form = Form()) form->ControlRemoved(this);
        parent_->RemoveControl(this);
    }
    parent_ = AParent;
    if (parent_) {
        parent_->InsertControl(this);
        if (parentFont_) ParentFontChanged();
        if (parentColor_) ParentColorChanged();
        if (Showing()) Invalidate();
    }
}

void TControl::SetAlign(TAlign value) {
    if (align_ == value) return;
    align_ = value;
    RequestAlign();
}

void TControl::RequestAlign() {
    if (parent_ && align_ != alNone) parent_->AlignControls();
}

void TControl::SetColor(TColor value) {
    // Cleared before the comparison: setting the colour the control already has still stops it
    // from following its parent.
    parentColor_ = false;
    if (color_ == value) return;
    color_ = value;
    ColorChanged();
}

void TControl::SetParentColor(bool value) {
    if (parentColor_ == value) return;
    parentColor_ = value;
    if (value) ParentColorChanged();
}

void TControl::SetParentFont(bool value) {
    if (parentFont_ == value) return;
    parentFont_ = value;
    if (value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!parentFont_ || !parent_) return;
    // Copy without firing OnChange, which would clear ParentFont.
    auto handler = std::move(font_->OnChange);
    font_->OnChange = nullptr;
    // Compared before Assign makes the two fonts equal; FontChanged then runs only for a real
    // difference, once the handler is back.
    const bool differs = !font_->SameAs(*parent_->Font());
    font_->Assign(*parent_->Font());
    font_->OnChange = std::move(handler);
    if (differs) FontChanged();
}

void TControl::ParentColorChanged() {
    if (!parentColor_ || !parent_) return;
    if (color_ == parent_->Color()) return;
    color_ = parent_->Color();
    ColorChanged();
}

void TControl::FontChanged() { Invalidate(); }

void TControl::ColorChanged() { Invalidate(); }

void TControl::SetCaption(const std::string& value) {
    if (caption_ == value) return;
    caption_ = value;
    TextChanged();
}

void TControl::SetHint(const std::string& value) {
    if (hint_ == value) return;
    hint_ = value;
    if (Application && Application->hints_) Application->hints_->HintChanged(this);
}

bool TControl::HintShowing() const { return Application && Application->HintControl() == this; }

void TControl::Repaint() {
    if (!Showing() || !HasWindow()) return;
    if (TCustomForm* form = Form()) form->PaintControlNow(this);
}

void TControl::Invalidate() {
    if (!parent_ && !AsForm()) return;
    if (TCustomForm* form = Form()) {
        const TPoint origin = OriginInForm();
        form->InvalidateFormRect(Bounds(origin.X, origin.Y, width_, height_));
    }
}

TPoint TControl::OriginInForm() const {
    TPoint p;
    // Stops at the control without a parent, so the form's own position is not added. A control at
    // (10, 5) in a panel at (20, 30) on the form gives (30, 35).
    for (const TControl* c = this; c && c->parent_; c = c->parent_) {
        p.X += c->left_;
        p.Y += c->top_;
    }
    return p;
}

TCustomForm* TControl::Form() const {
    const TControl* c = this;
    while (c->parent_) c = c->parent_;
    return c->AsForm();
}

bool TControl::HasWindow() const {
    const TCustomForm* form = Form();
    return form && form->HandleAllocated();
}

TPoint TControl::ClientToScreen(TPoint point) const {
    const TPoint origin = OriginInForm();
    TPoint formPos;
    // Without a form the result stays relative to the topmost parent. With the form at (100, 200)
    // and an origin of (30, 35), the point (1, 2) becomes (131, 237).
    if (const TCustomForm* form = Form()) formPos = TPoint{form->Left(), form->Top()};
    return TPoint{point.X + origin.X + formPos.X, point.Y + origin.Y + formPos.Y};
}

TPoint TControl::ScreenToClient(TPoint point) const {
    // The screen position of the control's (0, 0) is the whole offset, so subtracting it reverses
    // ClientToScreen.
    const TPoint zero = ClientToScreen(TPoint{});
    return TPoint{point.X - zero.X, point.Y - zero.Y};
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TRect TControl::PrepareCanvas(TCanvas& canvas, const TSurface& surface, const TRect& clip) {
    const TPoint origin = OriginInForm();
    // The clip is in form coordinates. A 40 by 10 control at (30, 35) under the clip (0, 0, 50,
    // 100) leaves (30, 35, 50, 45). An empty result leaves the canvas as it was and tells the
    // caller to skip painting.
    const TRect area = IntersectRect(clip, Bounds(origin.X, origin.Y, width_, height_));
    if (!area.IsEmpty()) {
        // The surface's origin is where the form's (0, 0) lies on it.
        const TPoint at = surface.origin;
        TRect onSurface = area;
        OffsetRect(onSurface, at.X, at.Y);
        // The origin is the control's corner, so Paint draws from (0, 0), while the clip is in
        // surface coordinates. With the form at (5, 5) on the surface, the area above becomes (35,
        // 40, 55, 50).
        canvas.SetSurface(TSurface{surface.pixels, surface.width, surface.height, surface.stride,
                                   TPoint{at.X + origin.X, at.Y + origin.Y}, onSurface, surface.scale,
                                   surface.grid});
        CountPaint();
    }
    return area;
}

// The pixels painted on live only while the paint lasts: afterwards the canvas keeps its scale and
// draws nowhere.
void TControl::LeaveCanvas(TCanvas& canvas) {
    canvas.SetSurface(TSurface{nullptr, 0, 0, 0, TPoint{}, TRect{}, canvas.Surface().scale, TPoint{}});
}

void TGraphicControl::PaintTo(const TSurface& surface, const TRect& clip) {
    // A control outside the clip is neither painted nor counted, and its canvas needs no
    // detaching.
    if (PrepareCanvas(canvas_, surface, clip).IsEmpty()) return;
    Paint();
    LeaveCanvas(canvas_);
}

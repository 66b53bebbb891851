/*
 * Holds a control's children in one list and lays them out, paints them and finds them by
 * position. List order is stacking order: painting goes forward, so later children cover earlier
 * ones, and hit testing goes backward. Changes to the list, the bounds or the border width lead to
 * AlignControls, while font and colour changes are passed on to the children.
 */
#include <algorithm>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) { ControlStyle |= csAcceptsControls; }

TWinControl::~TWinControl() {
    // Children outlive this part of the object when they are owned elsewhere; cut them loose.
    for (TControl* c : controls_) c->parent_ = nullptr;
    controls_.clear();
}

void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    AlignControls();
}

void TWinControl::RemoveControl(TControl* control) {
    std::erase(controls_, control);
    AlignControls();
}

TRect TWinControl::AlignArea() const {
    TRect r = ClientRect();
    InflateRect(r, -borderWidth_, -borderWidth_);
    return r;
}

void TWinControl::SetBorderWidth(int value) {
    if (borderWidth_ == value) return;
    borderWidth_ = value;
    AlignControls();
    Invalidate();
}

void TWinControl::AlignControls() {
    // Placing a child may ask for alignment again; such a nested request is ignored while the
    // outer pass works on r.
    if (aligning_) return;
    aligning_ = true;
    TRect r = AlignArea();
    // Places the visible children of one kind in list order, each taking its strip off r. Two
    // alTop children of heights 20 and 10 land at 0 and 20, and what follows starts at 30.
    auto place = [&](TAlign kind) {
        for (TControl* c : controls_) {
            if (c->Align() != kind || !c->Visible()) continue;
            const int w = c->Width();
            const int h = c->Height();
            switch (kind) {
            case alTop:
                c->SetBounds(r.Left, r.Top, r.Width(), h);
                r.Top += h;
                break;
            case alBottom:
                c->SetBounds(r.Left, r.Bottom - h, r.Width(), h);
                r.Bottom -= h;
                break;
            case alLeft:
                c->SetBounds(r.Left, r.Top, w, r.Height());
                r.Left += w;
                break;
            case alRight:
                c->SetBounds(r.Right - w, r.Top, w, r.Height());
                r.Right -= w;
                break;
            case alClient: c->SetBounds(r.Left, r.Top, r.Width(), r.Height()); break;
            case alNone: break;
            }
        }
    };
    // The order settles the corners: top and bottom strips span the full width, left and right fit
    // between them. alClient comes last for the rest, and several such children share the same
    // rectangle.
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) place(kind);
    aligning_ = false;
}

void TWinControl::BoundsChanged() { AlignControls(); }

TControl* TWinControl::ControlAtPos(TPoint point) {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        // Hidden and disabled children are passed over, so the point falls to whatever lies
        // beneath them.
        if (!c->Visible() || !c->Enabled() || !c->BoundsRect().Contains(point)) continue;
        if (TWinControl* container = c->AsWinControl())
            return container->ControlAtPos(TPoint{point.X - c->Left(), point.Y - c->Top()});
        return c;
    }
    // With no child at the point, the container itself is the answer.
    return this;
}

bool TWinControl::Focused() const {
    const TCustomForm* form = Form();
    return form && form->ActiveControl() == this && form->WindowFocused();
}

bool TWinControl::CanFocus() const {
    // Every ancestor must be enabled, and visible too unless it has no parent: controls on a form
    // not yet shown can take the focus.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Enabled() || (c->Parent() && !c->Visible())) return false;
    return true;
}

void TWinControl::SetFocus() {
    if (TCustomForm* form = Form()) form->SetActiveControl(this);
}

void TWinControl::KeyDown(unsigned&, TShiftState) {}

void TWinControl::KeyPress(char&) {}

void TWinControl::FocusChanged(bool) { Invalidate(); }

void TWinControl::ParentFontChanged() { TControl::ParentFontChanged(); }

void TWinControl::FontChanged() {
    TControl::FontChanged();
    for (TControl* c : controls_) c->ParentFontChanged();
}

void TWinControl::ParentColorChanged() { TControl::ParentColorChanged(); }

void TWinControl::ColorChanged() {
    TControl::ColorChanged();
    for (TControl* c : controls_) c->ParentColorChanged();
}

void TWinControl::PaintTo(const TSurface& surface, const TRect& clip) {
    const TRect area = PrepareCanvas(canvas_, surface, clip);
    if (area.IsEmpty()) return;
    // Own surface first, then the children over it, clipped to the area this control was given.
    Paint();
    for (TControl* c : controls_)
        if (c->Visible()) c->PaintTo(surface, area);
    LeaveCanvas(canvas_);
}

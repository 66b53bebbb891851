/*
 * Turns plain design records into live controls. CreatePanel makes the panel, places it under its
 * parent and copies the record's look onto it, with the font and the event handlers applied by
 * helpers. Handlers the record leaves empty do not replace those the control has.
 */
#include "platform/vcl/Design.h"

namespace {

void ApplyEvents(TControl& control, const TControlEvents& events) {
    if (events.OnClick) control.OnClick = events.OnClick;
    if (events.OnDblClick) control.OnDblClick = events.OnDblClick;
    if (events.OnMouseDown) control.OnMouseDown = events.OnMouseDown;
    if (events.OnMouseMove) control.OnMouseMove = events.OnMouseMove;
    if (events.OnMouseUp) control.OnMouseUp = events.OnMouseUp;
}

}  // namespace

void ApplyFont(TFont& font, const TFontDesign& design) {
    // Without a name, height, style and charset stay as they were too; only the colour is applied.
    if (design.Name != nullptr) {
        font.SetName(design.Name);
        font.SetHeight(design.Height);
        font.SetStyle(design.Style);
        font.SetCharset(design.Charset);
    }
    font.SetColor(design.Color);
}

TPanel* CreatePanel(TComponent* owner, const TPanelDesign& design) {
    auto* panel = new TPanel(owner);
    PlaceControl(panel, design.Parent, design.BoundsRect);
    panel->SetAlign(design.Align);
    panel->SetCaption(design.Caption);
    panel->SetBevelOuter(design.Bevels.Outer);
    panel->SetBevelInner(design.Bevels.Inner);
    if (design.Font) ApplyFont(*panel->Font(), *design.Font);
    if (design.Color) {
        panel->SetColor(*design.Color);
    } else {
        // TPanel's constructor turns the parent's colour off, so a design without a colour has to
        // turn it on again.
        panel->SetParentColor(true);
    }
    panel->SetCursor(design.Cursor);
    ApplyEvents(*panel, design.Events);
    panel->SetBorderWidth(design.BorderWidth);
    // Last, so that a panel hidden as designed was still aligned once, as it will be when shown.
    panel->SetVisible(design.Visible);
    return panel;
}

void PlaceControl(TControl* control, TWinControl* parent, TRect bounds) {
    // Bounds come first, so the control already has its size when it joins the parent.
    control->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    control->SetParent(parent);
}

// Forms built from their component tables: a form lists its panels as rows (parent, alignment,
// bounds, caption, bevels, font, colour, cursor, events) and builds each with one call, so its
// constructor reads like the design it comes from and the behaviour stays in the handlers.
#pragma once

#include <optional>
#include <string>

#include "platform/vcl/ExtCtrls.h"

// A method of a form as a toolkit event.
template <typename Form, typename... Args>
auto Handler(Form* form, void (Form::*method)(Args...)) {
    return [form, method](Args... args) { (form->*method)(args...); };
}

// The events a design row gives its component; an empty one is left unset.
struct TControlEvents {
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
};

// A font of a design row: a face with its height and style, or, without a name, only a text
// colour on the face the control inherits.
struct TFontDesign {
    TColor Color = clWindowText;
    const char* Name = nullptr;
    int Height = 13;
    TFontStyles Style = 0;
    TFontCharset Charset = DEFAULT_CHARSET;
};

// The outer and inner bevel of a panel, each as wide as the panel's BevelWidth.
struct TBevelDesign {
    TBevelCut Outer = bvRaised;
    TBevelCut Inner = bvNone;
};

// Stand for "what the parent has" in the font and colour columns.
inline constexpr std::nullopt_t kParentFont = std::nullopt;
inline constexpr std::nullopt_t kParentColor = std::nullopt;

// One panel of a form's design. An aligned panel keeps of its bounds only what its alignment
// leaves to it (a top panel's height, a left or right panel's width).
struct TPanelDesign {
    TWinControl* Parent;
    TAlign Align;
    TRect BoundsRect;
    std::string Caption;
    TBevelDesign Bevels;
    std::optional<TFontDesign> Font;
    std::optional<TColor> Color;
    TCursor Cursor = crDefault;
    TControlEvents Events = {};
    bool Visible = true;
    int BorderWidth = 0;
};

// Gives a font the face and colour of a design row.
void ApplyFont(TFont& font, const TFontDesign& design);

// A panel owned by `owner`, built from its design row; panels aligned alike line up in the order
// they are created.
TPanel* CreatePanel(TComponent* owner, const TPanelDesign& design);

// Puts a control of a design at its bounds on its parent.
void PlaceControl(TControl* control, TWinControl* parent, TRect bounds);

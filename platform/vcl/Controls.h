// Controls: geometry, visibility, parenting, alignment, colour and font inheritance, painting and
// mouse events. Only forms own a native window; every other control paints into its form's
// framebuffer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Graphics.h"
#include "Types.h"

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
using enum TAlign;

enum TControlStyleBit : unsigned {
    csOpaque = 1,  // paints every pixel of its bounds: nothing behind it is painted first
    csFramed = 2,
    csCaptureMouse = 4,   // keeps the mouse from a press to its release
    csClickEvents = 8,    // gets clicks
    csDoubleClicks = 16,  // gets double clicks
    csAcceptsControls = 32,
};
using TControlStyle = unsigned;

enum class TCursor { crDefault, crArrow, crCross };
using enum TCursor;

class TWinControl;
class TCustomForm;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
    void SetTop(int value) { SetBounds(left_, value, width_, height_); }
    void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
    void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    TRect ClientRect() const { return Rect(0, 0, width_, height_); }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool value);
    // Visible itself and every parent up to (not including) a form.
    bool Showing() const;
    // What kind of control this is: asked on every paint and click, where a look-up in the type
    // information would cost more than the answer.
    virtual TWinControl* AsWinControl() const { return nullptr; }
    virtual TCustomForm* AsForm() const { return nullptr; }

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* AParent);
    TAlign Align() const { return align_; }
    void SetAlign(TAlign value);

    TColor Color() const { return color_; }
    void SetColor(TColor value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    TFont* Font() { return font_.get(); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& value);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor value) { cursor_ = value; }
    // The control's tip, shown once the pointer rests on the control when ShowHint is set; lines
    // separated by '\n'. A change shows at once in a tip that is up.
    std::string Hint() const { return hint_; }
    void SetHint(const std::string& value);
    bool ShowHint = false;
    // Whether the control's tip is up now.
    bool HintShowing() const;
    TControlStyle ControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;

    // Paints the control at once on its parent's surface; nothing without a window.
    void Refresh() { Repaint(); }
    virtual void Repaint();
    // Marks the control's bounds for the next paint cycle.
    virtual void Invalidate();
    // How often the control has painted itself (for tests and measurements).
    int PaintCount() const { return paintCount_; }

    TPoint ClientToScreen(TPoint point) const;
    TPoint ScreenToClient(TPoint point) const;
    // Position of the control's (0, 0) in its form's client area.
    TPoint OriginInForm() const;
    // The form this control sits on, or nullptr.
    TCustomForm* Form() const;
    // True when the form this control sits on has a window.
    bool HasWindow() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    // Runs just before the control's tip appears: the moment to bring Hint up to date.
    TNotifyEvent OnShowHint;

    // Input, called by the form's mouse routing.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();
    virtual void DblClick();

    // Paints the control into `surface` (the form's framebuffer), clipped to `clip`.
    virtual void PaintTo(const TSurface& surface, const TRect& clip) = 0;

protected:
    friend class TWinControl;
    virtual void FontChanged();
    virtual void ColorChanged();
    virtual void TextChanged() {}
    virtual void BoundsChanged();
    // A property of the parent that children may inherit has changed.
    virtual void ParentFontChanged();
    virtual void ParentColorChanged();
    void CountPaint() { ++paintCount_; }
    // Points the canvas at the control's part of the surface, within clip, and counts the paint;
    // returns that part (empty: nothing to paint).
    TRect PrepareCanvas(TCanvas& canvas, const TSurface& surface, const TRect& clip);
    // Detaches the canvas from the surface once the paint is over.
    static void LeaveCanvas(TCanvas& canvas);
    // Asks the parent to align its children again (geometry or visibility changed).
    void RequestAlign();

private:
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    TWinControl* parent_ = nullptr;
    TAlign align_ = alNone;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    std::string caption_;
    std::string hint_;
    TCursor cursor_ = crDefault;
    int paintCount_ = 0;
};

// A control without a window: it paints on its parent's surface through Canvas.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    TCanvas* Canvas() { return &canvas_; }
    void PaintTo(const TSurface& surface, const TRect& clip) override;

protected:
    virtual void Paint() {}

private:
    TCanvas canvas_;
};

enum class TBevelCut { bvNone, bvLowered, bvRaised };
using enum TBevelCut;

// A control that holds other controls and can take the keyboard focus.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    TWinControl* AsWinControl() const override { return const_cast<TWinControl*>(this); }

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_[static_cast<std::size_t>(index)]; }

    // The area inside bevels and border where aligned children go (client coordinates).
    virtual TRect AlignArea() const;
    // Lays the aligned children out: top, bottom, left, right, then client.
    void AlignControls();
    // The visible, enabled child at (x, y) of this control's client area, searched front to back
    // and down the tree; this control when none.
    TControl* ControlAtPos(TPoint point);

    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);

    bool TabStop = false;
    // Focus and keys.
    bool Focused() const;
    void SetFocus();
    bool CanFocus() const;
    virtual void KeyDown(unsigned& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void FocusChanged(bool focused);

    void PaintTo(const TSurface& surface, const TRect& clip) override;

protected:
    friend class TControl;
    // Paints this control's own face (not its children) on Canvas.
    virtual void Paint() {}
    TCanvas* Canvas() { return &canvas_; }
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void ParentFontChanged() override;
    void ParentColorChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    void BoundsChanged() override;

private:
    std::vector<TControl*> controls_;
    int borderWidth_ = 0;
    bool aligning_ = false;
    TCanvas canvas_;
};

// Draws a one-pixel-wide box frame: top and left in topColor, bottom and right in bottomColor,
// `width` times, shrinking rect as it goes (the classic 3D edge).
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

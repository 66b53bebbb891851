// Labels, check boxes and memos.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"

// A line of text on its parent's colour.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    TAlignment Alignment = taLeftJustify;
    bool Transparent = false;

protected:
    void Paint() override;
    void TextChanged() override { Invalidate(); }
};

// A box with a check mark and a caption to its right. A left click or the space bar (with the
// focus) toggles it; a disabled box is greyed and cannot be changed.
class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);

    bool Checked() const { return checked_; }
    // A change repaints the box and fires OnClick, also when the program makes it.
    void SetChecked(bool value);

    void Click() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(unsigned& Key, TShiftState Shift) override;

    // The square's size and the gap between it and the caption, in pixels.
    static constexpr int kBoxSize = 13;
    static constexpr int kCaptionGap = 4;

protected:
    void Paint() override;
    void TextChanged() override { Invalidate(); }

private:
    void SetPressed(bool value);
    void PaintBox(TCanvas& canvas, const TRect& box);
    bool checked_ = false;
    bool tracking_ = false;       // the left button went down on this box and is still held
    bool pressed_ = false;        // ... and the pointer is over the box: its square shows it
    bool doublePressed_ = false;  // the held press was the second of a double click
};

// The lines of a memo; every change repaints the memo.
class TMemoLines {
public:
    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& Strings(int index) const { return lines_[static_cast<std::size_t>(index)]; }
    void Add(const std::string& line);
    void Clear();
    // The lines joined with line feeds; SetText splits at CR, LF or CR LF.
    std::string Text() const;
    void SetText(const std::string& text);

    std::function<void()> OnChange;

private:
    void Changed();
    std::vector<std::string> lines_;
};

// A box of text lines in a sunken frame. Only read-only memos exist here: the lines come from
// the program, and the user can focus the memo but not edit it.
class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* AOwner);

    TMemoLines* Lines() { return &lines_; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // Width of the sunken frame on each side.
    static constexpr int kFrameWidth = 2;

protected:
    void Paint() override;

private:
    TMemoLines lines_;
    TAlignment alignment_ = taLeftJustify;
};

// The text a control draws for a caption: accelerators resolved as DisplayCaption does, and every
// control character or malformed UTF-8 sequence shown as U+FFFD, so that text from the system
// (volume labels) can never draw as something else.
std::string PrintableCaption(const std::string& caption);

// Draws the dotted focus frame around rect by inverting every other pixel of its edges.
void DrawFocusRect(TCanvas& canvas, const TRect& rect);

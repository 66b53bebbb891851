// TMemo: lines of text on the memo's colour inside a two-pixel sunken frame.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

void TMemoLines::Changed() {
    if (OnChange) OnChange();
}

void TMemoLines::Add(const std::string& line) {
    lines_.push_back(line);
    Changed();
}

void TMemoLines::Clear() {
    // Clearing an empty list reports no change, so the memo is not repainted for nothing.
    if (lines_.empty()) return;
    lines_.clear();
    Changed();
}

std::string TMemoLines::Text() const {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines_[i];
    }
    return text;
}

// Splits at CR, LF or a CR LF pair. "a\r\nb\n" becomes the two lines "a" and "b": a final break
// adds no empty line, so Text() gives back "a\nb".
void TMemoLines::SetText(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // Steps over the LF of a pair, which would otherwise count as a second break and add an
        // empty line.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(std::move(line));
        // A moved-from string has unspecified content, so it is emptied before the next line is
        // gathered.
        line.clear();
    }
    if (!line.empty()) lines.push_back(std::move(line));
    // The same lines again raise no OnChange.
    if (lines == lines_) return;
    lines_ = std::move(lines);
    Changed();
}

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) {
    TabStop = true;
    SetColor(clWindow);
    SetBounds(0, 0, 185, 89);
    // This handler is what repaints the memo when its lines change; putting another in its place
    // would end that.
    lines_.OnChange = [this] { Invalidate(); };
}

void TMemo::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Invalidate();
}

void TMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && CanFocus()) SetFocus();
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TMemo::Paint() {
    TCanvas& canvas = *Canvas();
    TRect inner = ClientRect();
    // Each call also shrinks inner by a pixel per side, so the second ring lies within the first:
    // 185 by 89 leaves 181 by 85 for the text.
    Frame3D(canvas, inner, clBtnShadow, clBtnHighlight, 1);
    Frame3D(canvas, inner, cl3DDkShadow, cl3DLight, 1);
    canvas.Brush()->Style = bsSolid;
    canvas.Brush()->Color = Color();
    canvas.FillRect(inner);
    canvas.Font()->Assign(*Font());
    canvas.Brush()->Style = bsClear;
    const int lineHeight = canvas.TextHeight("");
    int y = inner.Top;
    // Lines below the frame are clipped away, like everything wider than the memo.
    for (int i = 0; i < lines_.Count() && y < inner.Bottom; ++i, y += lineHeight) {
        const std::string text = PrintableCaption(lines_.Strings(i));
        int x = inner.Left;
        if (alignment_ != taLeftJustify) {
            // Negative for a line wider than the memo; right alignment then starts it left of the
            // frame, so that its end stays in view.
            const int room = inner.Width() - canvas.TextWidth(text);
            x += alignment_ == taCenter ? room / 2 : room;
        }
        canvas.TextRect(inner, x, y, text);
    }
}

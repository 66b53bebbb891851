// The standard error box: the application's title, the message and an OK button, shown modally.
#include <algorithm>
#include <cstdio>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

class TErrorBox : public TForm {
public:
    TErrorBox(const std::string& caption, const std::string& text) : TForm(nullptr) {
        SetCaption(caption);
        SetFormStyle(fsStayOnTop);
        Position = poScreenCenter;
        SetColor(clBtnFace);
        title_ = new TPanel(this);
        title_->SetParent(this);
        title_->SetAlign(alTop);
        title_->SetHeight(20);
        title_->SetColor(clNavy);
        title_->Font()->SetColor(clWhite);
        title_->Font()->SetStyle(fsBold);
        title_->SetCaption(caption);
        title_->SetBevelOuter(bvNone);
        message_ = new TLabel(this);
        message_->SetParent(this);
        message_->SetCaption(text);
        button_ = new TPanel(this);
        button_->SetParent(this);
        button_->SetCaption("OK");
        button_->OnClick = [this](TObject*) { SetModalResult(mrOk); };
        TBitmap measure;
        measure.Canvas()->Font()->Assign(*Font());
        const int textWidth = measure.Canvas()->TextWidth(text);
        const int textHeight = measure.Canvas()->TextHeight(text);
        const int width = std::clamp(textWidth + 40, 200, 640);
        message_->SetBounds(20, 36, width - 40, textHeight);
        button_->SetBounds((width - 75) / 2, 36 + textHeight + 16, 75, 25);
        SetBounds(0, 0, width, 36 + textHeight + 16 + 25 + 12);
    }

    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE)) {
            SetModalResult(mrOk);
            return 0;
        }
        return TForm::WndProc(message, wParam, lParam);
    }

private:
    TPanel* title_;
    TLabel* message_;
    TPanel* button_;
};

// The window a box blocks: the newest modal form on the screen (a dialog, or an earlier box),
// else the main window while it is on the screen. None while the program shows nothing: the box
// then stands on its own, with a taskbar entry.
TCustomForm* BlockedForm(TCustomForm* mainForm) {
    const auto shown = [](TCustomForm* form) {
        return form->HandleAllocated() && IsWindowVisible(form->Handle());
    };
    for (int i = Screen->FormCount() - 1; i >= 0; --i) {
        TCustomForm* form = Screen->Forms(i);
        if (form->Modal() && shown(form)) return form;
    }
    return mainForm && shown(mainForm) ? mainForm : nullptr;
}

}  // namespace

void TApplication::MessageBox(const std::string& text, const std::string& caption) {
    if (OnShowMessage && !endingSession_) {
        OnShowMessage(caption, text);
        return;
    }
    if (endingSession_ || DisplayLost()) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return;
    }
    TErrorBox box(caption, text);
    box.SetPopupParent(BlockedForm(mainForm_));
    box.ShowModal();
}

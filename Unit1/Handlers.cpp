// How the main window answers the user and the clock: its three buttons, dragging, the
// double-click, the tray icon, the refresh tick with its subtitle ticker, and message 0x0400.
#include "Unit1/About.h"
#include "Unit1/Unit1.h"
#include "Unit2/Options.h"
#include "Unit2/Settings.h"
#include "platform/vcl/SysUtils.h"

std::uint8_t MessageCount = 0;

namespace {

// The buttons turn yellow while the left button holds them down.
void PressButton(TPanel* button, TMouseButton pressed) {
    if (pressed == mbLeft) button->SetColor(clYellow);
}

void ReleaseButton(TPanel* button) { button->SetColor(clSilver); }

}  // namespace

void TDiskSpace::Panel1Click(TObject*) {
    Hide();
    SetWindowShown(Handle(), 0);
}

void TDiskSpace::Panel1MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    PressButton(Panel6, Button);
}

void TDiskSpace::Panel1MouseUp(TObject*, TMouseButton, TShiftState, int, int) { ReleaseButton(Panel6); }

// Ending is never refused: a store that cannot be written (full disk, read-only file) is said
// once, and the program ends all the same. A second request that comes while the error box is up
// ends the program without saving or saying it again.
void TDiskSpace::Panel3Click(TObject*) {
    if (!Ending) {
        Ending = true;
        SaveSettingsShowingErrors();
    }
    TrayNotifyIcon1->SetIconVisible(false);
    Close();
}

void TDiskSpace::Panel3MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    PressButton(Panel3, Button);
}

void TDiskSpace::Panel3MouseUp(TObject*, TMouseButton, TShiftState, int, int) { ReleaseButton(Panel3); }

void TDiskSpace::Panel4Click(TObject*) {
    SetWindowShown(Handle(), 0);
    MainActive = false;
    // The dialog applies and saves its choices itself; whatever it did, lay out anew.
    Options->ShowModal();
    ArrangeItems();
    Panel4->SetColor(clSilver);
    MainActive = true;
    RefreshAll();
    SetWindowShown(Handle(), 1);
}

void TDiskSpace::Panel4MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    PressButton(Panel4, Button);
}

void TDiskSpace::Panel4MouseUp(TObject*, TMouseButton, TShiftState, int, int) { ReleaseButton(Panel4); }

void TDiskSpace::Panel2MouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft) return;
    DragX = X;
    DragY = Y;
    Dragging = true;
    Panel2->SetColor(clLime);
    Panel2->Font()->SetColor(clGreen);
}

// The pressed control moves with the window, so the grabbed point stays under the pointer.
void TDiskSpace::Panel2MouseMove(TObject*, TShiftState, int X, int Y) {
    if (!Dragging) return;
    SetLeft(Left() + X - DragX);
    SetTop(Top() + Y - DragY);
}

void TDiskSpace::Panel2MouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button != mbLeft) return;
    Dragging = false;
    Panel2->SetColor(clGreen);
    Panel2->Font()->SetColor(clLime);
}

void TDiskSpace::OsnovaDblClick(TObject*) {
    TitleHidden = !TitleHidden;
    ApplyTitleVisibility();
}

void TDiskSpace::TrayNotifyIcon1Click(TObject* Sender) {
    if (WindowShown == 1) {
        Panel1Click(Sender);
        return;
    }
    OpenIcon(Application->Handle());
    Application->Restore();
    if (MainActive) {
        SetWindowShown(Handle(), 1);
    } else {
        // The options dialog is open: it comes forward, the main window stays hidden.
        Application->BringToFront();
    }
}

void TDiskSpace::CLOSE1Click(TObject* Sender) { Panel3Click(Sender); }

void TDiskSpace::WMEndSession(TMessage&) { CLOSE1Click(this); }

void TDiskSpace::WMClose(TMessage&) { Panel3Click(this); }

void TDiskSpace::Timer1Timer(TObject*) {
    RefreshAll();
    if (CompactMode) return;
    ++TickerCount;
    switch (TickerCount) {
    case 20: Panel1->SetCaption("E-Mail:"); break;
    case 24: Panel1->SetCaption(kContactAddress); break;
    case 40: Panel1->SetCaption(kCopyrightLine); break;
    case 50: Panel1->SetCaption(kTickerVersion); break;
    case 55: TickerCount = 0; break;
    default: break;
    }
}

void TDiskSpace::UserMessage(TMessage&) {
    Panel6->SetCaption(IntToStr(MessageCount));
    ++MessageCount;  // wraps from 255 to 0
}

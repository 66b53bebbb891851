// Unit Unit1: the main window TDiskSpace. A narrow, borderless, always-on-top green window: an
// optional title row (title bar with the options, hide and close buttons, and in full mode a
// subtitle line) above a panel with one gauge per shown item.
#pragma once

#include <cstdint>

#include "TrayIcon/TrayIcon.h"
#include "core/MonitorCore.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

// The state last given to SetWindowShown: 0 hidden, 1 shown. Only the tray click reads it.
extern std::uint8_t WindowShown;
// Counts window messages 0x0400; shown on the "_" button.
extern std::uint8_t MessageCount;

class TDiskSpace : public TForm, public TMonitorCore {
public:
    // Builds the form as designed (184 x 266 at 349, 107, title row hidden); FormCreate then lays
    // it out from the item table and the settings.
    explicit TDiskSpace(TComponent* AOwner);

    TPanel* Panel11;  // the title row: Panel5 and, in full mode, Panel1
    TPanel* Panel5;   // the title bar
    TPanel* Panel4;   // "J", the options button
    TPanel* Panel3;   // "X", close
    TPanel* Panel6;   // "_", hide
    TPanel* Panel2;   // the title
    TPanel* Panel1;   // the subtitle line and its ticker
    TPanel* Osnova;   // the gauge panel
    TTimer* Timer1;   // the refresh tick, 500 ms
    TTimer* Timer2;   // one tick after the first show
    TTimer* Timer3;   // never enabled
    TPopupMenu* PopupMenu1;
    TMenuItem* CLOSE1;
    TTrayNotifyIcon* TrayNotifyIcon1;

    std::uint8_t TickerCount = 0;
    bool Dragging = false;
    std::int32_t DragX = 0;
    std::int32_t DragY = 0;
    // True while the main window is in charge; false during FormCreate until the window is
    // topmost, and while the options dialog is open.
    bool MainActive = false;
    // Set by the first request to end the program ("X", C L O S E), which saves the settings.
    bool Ending = false;
    // The height ArrangeItems works out before ApplyTitleVisibility adjusts it.
    std::int32_t LayoutHeight = 0;

    // Lays out the shown gauges for the display mode, loads their capacities and sizes the window.
    void ArrangeItems();
    // Shows or hides the title row by TitleHidden; the window's height changes by the row's.
    void ApplyTitleVisibility();
    // Shows (1) or hides (0) the window without activating it, moving it, or touching the
    // toolkit's visible mark (so no taskbar entry comes with it).
    void SetWindowShown(HWND window, std::uint8_t state);

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void Panel1Click(TObject* Sender);
    void Panel1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Panel1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Panel3Click(TObject* Sender);
    void Panel3MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Panel3MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Panel4Click(TObject* Sender);
    void Panel4MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Panel4MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Panel2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Panel2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Panel2MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OsnovaDblClick(TObject* Sender);
    void TrayNotifyIcon1Click(TObject* Sender);
    void CLOSE1Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Timer2Timer(TObject* Sender);
    void UserMessage(TMessage& Message);
    // WM_ENDSESSION: the session (a log-out, Ctrl-C, a closed terminal) ends the program the way
    // the tray menu's C L O S E does.
    void WMEndSession(TMessage& Message);
    // WM_CLOSE: the window manager's close (its button, Alt+F4, a panel's menu) is the user's
    // "X", and keeps what "X" keeps.
    void WMClose(TMessage& Message);

protected:
    TComponent* GaugeOwner() override { return this; }
    // Raises the main window, or the options dialog while it is in charge. Never activates.
    void BringWindowInChargeToFront() override;
};

extern TDiskSpace* DiskSpace;

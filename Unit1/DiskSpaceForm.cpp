// The main window as designed: its components, their places and looks, and their handlers.
#include <string>

#include "Unit1/About.h"
#include "Unit1/FormIcon.h"
#include "Unit1/Unit1.h"
#include "platform/vcl/Design.h"

TDiskSpace* DiskSpace = nullptr;

namespace {

constexpr const char* kSansFace = "MS Sans Serif";
constexpr const char* kSymbolFace = "Wingdings";

}  // namespace

TDiskSpace::TDiskSpace(TComponent* AOwner) : TForm(AOwner) {
    SetBounds(349, 107, 184, 266);
    SetCaption(kApplicationTitle);
    SetFormStyle(fsStayOnTop);
    // The window never needs the keyboard, so the window manager never gives it the focus.
    WantsKeyboard = false;
    SetColor(clGreen);
    ApplyFont(*Font(), {clWindowText, kSansFace, 13});
    DrawFormIcon(*Icon());

    // Every surface but the buttons drags the window and double-clicks its title row away.
    TControlEvents drag;
    drag.OnDblClick = Handler(this, &TDiskSpace::OsnovaDblClick);
    drag.OnMouseDown = Handler(this, &TDiskSpace::Panel2MouseDown);
    drag.OnMouseMove = Handler(this, &TDiskSpace::Panel2MouseMove);
    drag.OnMouseUp = Handler(this, &TDiskSpace::Panel2MouseUp);
    using Method = void (TDiskSpace::*)(TObject*);
    using MouseMethod = void (TDiskSpace::*)(TObject*, TMouseButton, TShiftState, int, int);
    const auto button = [this](Method click, MouseMethod down, MouseMethod up) {
        TControlEvents events;
        events.OnClick = Handler(this, click);
        events.OnMouseDown = Handler(this, down);
        events.OnMouseUp = Handler(this, up);
        return events;
    };
    // The title bar's parts, a lowered outer and a raised inner bevel: they look like buttons.
    const TBevelDesign flat{bvNone, bvNone};
    const TBevelDesign raised{bvRaised, bvNone};
    const TBevelDesign likeButton{bvLowered, bvRaised};
    const TFontDesign buttonFont{clBlack, kSansFace, 13, fsBold};
    const TFontDesign symbolFont{clBlack, kSymbolFace, 19, fsBold, SYMBOL_CHARSET};
    const TFontDesign titleFont{clLime, kSansFace};
    const TFontDesign subtitleFont{clYellow, kSansFace};

    // Each row: parent, alignment, bounds (as full mode places them), caption; bevels, font,
    // colour, cursor, events. Panels aligned alike line up in creation order: "J" at the left;
    // "X" against the right edge, "_" left of it.
    // clang-format off
    Panel11 = CreatePanel(this, {this, alTop, Bounds(0, 0, 140, 44), "",
                                 flat, kParentFont, clGreen, crDefault, drag, /*Visible=*/false});
    Panel5 = CreatePanel(this, {Panel11, alTop, Bounds(0, 0, 140, 25), "",
                                raised, kParentFont, kParentColor});
    Panel4 = CreatePanel(this, {Panel5, alLeft, Bounds(1, 1, 24, 23), "J",
                                likeButton, symbolFont, clSilver, crArrow,
                                button(&TDiskSpace::Panel4Click, &TDiskSpace::Panel4MouseDown, &TDiskSpace::Panel4MouseUp)});
    Panel3 = CreatePanel(this, {Panel5, alRight, Bounds(118, 1, 21, 23), "X",
                                likeButton, buttonFont, clSilver, crArrow,
                                button(&TDiskSpace::Panel3Click, &TDiskSpace::Panel3MouseDown, &TDiskSpace::Panel3MouseUp)});
    Panel6 = CreatePanel(this, {Panel5, alRight, Bounds(92, 1, 26, 23), "_",
                                likeButton, buttonFont, clSilver, crArrow,
                                button(&TDiskSpace::Panel1Click, &TDiskSpace::Panel1MouseDown, &TDiskSpace::Panel1MouseUp)});
    Panel2 = CreatePanel(this, {Panel5, alClient, Bounds(25, 1, 67, 23), "Quorvel",
                                likeButton, titleFont, clGreen, crDefault, drag});
    Panel1 = CreatePanel(this, {Panel11, alClient, Bounds(0, 25, 140, 19), kApplicationHint,
                                flat, subtitleFont, clGreen, crDefault, drag});
    // A border in the panel's own colour: no frame shows.
    Osnova = CreatePanel(this, {this, alClient, Bounds(0, 44, 140, 5), "",
                                flat, kParentFont, clGreen, crDefault, drag, /*Visible=*/true, /*BorderWidth=*/1});
    // clang-format on

    Timer1 = new TTimer(this);
    Timer1->SetInterval(500);
    Timer1->OnTimer = Handler(this, &TDiskSpace::Timer1Timer);
    Timer2 = new TTimer(this);
    Timer2->SetInterval(1);
    Timer2->OnTimer = Handler(this, &TDiskSpace::Timer2Timer);
    Timer3 = new TTimer(this);
    Timer3->SetEnabled(false);
    Timer3->SetInterval(10);

    PopupMenu1 = new TPopupMenu(this);
    CLOSE1 = new TMenuItem(this);
    CLOSE1->Caption = "C L O S E";
    DrawCloseMark(*CLOSE1->Bitmap());
    CLOSE1->OnClick = Handler(this, &TDiskSpace::CLOSE1Click);
    PopupMenu1->Items()->Add(CLOSE1);

    TrayNotifyIcon1 = new TTrayNotifyIcon(this);
    TrayNotifyIcon1->SetHint(std::string(kApplicationTitle) + " :))) " + kContactAddress);
    TrayNotifyIcon1->SetPopupMenu(PopupMenu1);
    TrayNotifyIcon1->OnClick = Handler(this, &TDiskSpace::TrayNotifyIcon1Click);

    OnCreate = Handler(this, &TDiskSpace::FormCreate);
    OnShow = Handler(this, &TDiskSpace::FormShow);
    OnDestroy = Handler(this, &TDiskSpace::FormDestroy);
    SetMessageHandler(WM_USER, Handler(this, &TDiskSpace::UserMessage));
    SetMessageHandler(WM_ENDSESSION, Handler(this, &TDiskSpace::WMEndSession));
    SetMessageHandler(WM_CLOSE, Handler(this, &TDiskSpace::WMClose));
}

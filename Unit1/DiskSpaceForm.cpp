// The main window as designed: its components, their places and looks, and their handlers.
#include <string>

#include "Unit1/About.h"
#include "Unit1/FormIcon.h"
#include "Unit1/Unit1.h"

TDiskSpace* DiskSpace = nullptr;

namespace {

constexpr const char* kSansFace = "MS Sans Serif";
constexpr const char* kSymbolFace = "Wingdings";

// A method of the form as a toolkit event.
template <typename... Args>
auto Handler(TDiskSpace* form, void (TDiskSpace::*method)(Args...)) {
    return [form, method](Args... args) { (form->*method)(args...); };
}

TPanel* NewPanel(TDiskSpace* form, TWinControl* parent, TAlign align, const std::string& caption) {
    auto* panel = new TPanel(form);
    panel->SetParent(parent);
    panel->SetAlign(align);
    panel->SetCaption(caption);
    return panel;
}

// A lowered outer and a raised inner bevel, one pixel each: the look of the title bar's parts.
void BevelLikeButton(TPanel* panel) {
    panel->SetBevelOuter(bvLowered);
    panel->SetBevelInner(bvRaised);
    panel->SetBevelWidth(1);
}

void SetFont(TControl* control, const char* face, int height, TFontStyles style, TColor color) {
    TFont* font = control->Font();
    font->SetName(face);
    font->SetHeight(height);
    font->SetStyle(style);
    font->SetColor(color);
}

}  // namespace

TDiskSpace::TDiskSpace(TComponent* AOwner) : TForm(AOwner) {
    SetBounds(349, 107, 184, 266);
    SetCaption(ApplicationTitle);
    SetFormStyle(fsStayOnTop);
    // The window never needs the keyboard, so the window manager never gives it the focus.
    WantsKeyboard = false;
    SetColor(clGreen);
    SetFont(this, kSansFace, 13, 0, clWindowText);
    DrawFormIcon(*Icon());

    Panel11 = NewPanel(this, this, alTop, "");
    Panel11->SetHeight(44);
    Panel11->SetBevelOuter(bvNone);
    Panel11->SetColor(clGreen);
    Panel11->SetVisible(false);
    MakeDragSurface(Panel11);

    Panel5 = NewPanel(this, Panel11, alTop, "");
    Panel5->SetHeight(25);
    Panel5->SetBevelOuter(bvRaised);
    Panel5->SetBevelInner(bvNone);
    Panel5->SetParentColor(true);

    // Aligned in creation order: "J" at the left; "X" against the right edge, "_" left of it.
    Panel4 = NewPanel(this, Panel5, alLeft, "J");
    Panel4->SetWidth(24);
    SetFont(Panel4, kSymbolFace, 19, fsBold, clBlack);
    Panel4->Font()->SetCharset(SYMBOL_CHARSET);
    Panel4->SetColor(clSilver);
    BevelLikeButton(Panel4);
    Panel4->SetCursor(crArrow);
    Panel4->OnClick = Handler(this, &TDiskSpace::Panel4Click);
    Panel4->OnMouseDown = Handler(this, &TDiskSpace::Panel4MouseDown);
    Panel4->OnMouseUp = Handler(this, &TDiskSpace::Panel4MouseUp);

    Panel3 = NewPanel(this, Panel5, alRight, "X");
    Panel3->SetWidth(21);
    SetFont(Panel3, kSansFace, 13, fsBold, clBlack);
    Panel3->SetColor(clSilver);
    BevelLikeButton(Panel3);
    Panel3->SetCursor(crArrow);
    Panel3->OnClick = Handler(this, &TDiskSpace::Panel3Click);
    Panel3->OnMouseDown = Handler(this, &TDiskSpace::Panel3MouseDown);
    Panel3->OnMouseUp = Handler(this, &TDiskSpace::Panel3MouseUp);

    Panel6 = NewPanel(this, Panel5, alRight, "_");
    Panel6->SetWidth(26);
    SetFont(Panel6, kSansFace, 13, fsBold, clBlack);
    Panel6->SetColor(clSilver);
    BevelLikeButton(Panel6);
    Panel6->SetCursor(crArrow);
    Panel6->OnClick = Handler(this, &TDiskSpace::Panel1Click);
    Panel6->OnMouseDown = Handler(this, &TDiskSpace::Panel1MouseDown);
    Panel6->OnMouseUp = Handler(this, &TDiskSpace::Panel1MouseUp);

    Panel2 = NewPanel(this, Panel5, alClient, "Quorvel");
    SetFont(Panel2, kSansFace, 13, 0, clLime);
    Panel2->SetColor(clGreen);
    BevelLikeButton(Panel2);
    MakeDragSurface(Panel2);

    Panel1 = NewPanel(this, Panel11, alClient, ApplicationHint);
    Panel1->SetBevelOuter(bvNone);
    SetFont(Panel1, kSansFace, 13, 0, clYellow);
    Panel1->SetColor(clGreen);
    MakeDragSurface(Panel1);

    Osnova = NewPanel(this, this, alClient, "");
    Osnova->SetBevelOuter(bvNone);
    Osnova->SetColor(clGreen);
    // A border in the panel's own colour: no frame shows.
    Osnova->SetBorderWidth(1);
    MakeDragSurface(Osnova);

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
    TrayNotifyIcon1->SetHint(std::string(ApplicationTitle) + " :))) " + ContactAddress);
    TrayNotifyIcon1->SetPopupMenu(PopupMenu1);
    TrayNotifyIcon1->OnClick = Handler(this, &TDiskSpace::TrayNotifyIcon1Click);

    OnCreate = Handler(this, &TDiskSpace::FormCreate);
    OnShow = Handler(this, &TDiskSpace::FormShow);
    OnDestroy = Handler(this, &TDiskSpace::FormDestroy);
    SetMessageHandler(WM_USER, Handler(this, &TDiskSpace::UserMessage));
    SetMessageHandler(WM_ENDSESSION, Handler(this, &TDiskSpace::WMEndSession));
}

void TDiskSpace::MakeDragSurface(TControl* control) {
    control->OnMouseDown = Handler(this, &TDiskSpace::Panel2MouseDown);
    control->OnMouseMove = Handler(this, &TDiskSpace::Panel2MouseMove);
    control->OnMouseUp = Handler(this, &TDiskSpace::Panel2MouseUp);
    control->OnDblClick = Handler(this, &TDiskSpace::OsnovaDblClick);
}

#include "Unit2/Options.h"

#include <string>

#include "Unit2/Settings.h"
#include "core/Measurements.h"

TOptions* Options = nullptr;

namespace {

constexpr int kBoxesPerColumn = 9;
constexpr int kColumnStep = 150;
constexpr int kRowStep = 21;
constexpr int kBoxesLeft = 20;
constexpr int kBoxesTop = 30;
constexpr int kBoxWidth = 145;

// A panel of the form with its designed bounds, parent and colour.
TPanel* NewPanel(TOptions* form, TWinControl* parent, TRect bounds, TColor color) {
    auto* panel = new TPanel(form);
    panel->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    panel->SetParent(parent);
    panel->SetColor(color);
    return panel;
}

std::string CaptionAtCreation(int source) {
    switch (source) {
        case srcMemoryLoad: return "Total Memory";
        case srcPhysical: return "Physical Memory";
        case srcSwap: return "SWAP Memory";
        default: return std::string(1, DriveLetter(source)) + " isn't Fixed Drive";
    }
}

}  // namespace

TOptions::TOptions(TComponent* AOwner) : TForm(AOwner) {
    Name = "Options";
    SetBounds(201, 134, 468, 329);
    SetCaption("Options");
    SetColor(clTeal);
    SetFormStyle(fsStayOnTop);
    Position = poScreenCenter;

    Panel1 = NewPanel(this, this, Bounds(0, 0, 468, 20), clGreen);
    Panel1->SetAlign(alTop);
    Panel1->SetCaption("MEMORY && QUORVEL SPACE [ O P T I O N S ]");
    Panel1->Font()->SetColor(clLime);
    Panel1->SetBevelInner(bvLowered);
    // The strip stands in for a caption bar: the cross-hair says it is something to grab.
    Panel1->SetCursor(crCross);

    Panel2 = NewPanel(this, this, Bounds(0, 20, 468, 309), clSilver);
    Panel2->SetAlign(alClient);

    Panel3 = NewPanel(this, Panel2, Bounds(181, 7, 80, 20), clSilver);
    Panel3->SetCaption("C L O S E");
    Panel3->Font()->SetColor(clNavy);
    Panel3->SetBevelInner(bvLowered);
    Panel3->SetCursor(crArrow);

    Label1 = new TLabel(this);
    Label1->SetBounds(48, 48, 68, 16);
    Label1->SetParent(Panel2);
    Label1->SetCaption("Show Drive");

    Bevel1 = new TBevel(this);
    Bevel1->SetBounds(16, 32, 441, 209);
    Bevel1->SetParent(Panel2);

    CB1 = new TCheckBox(this);
    CB1->SetBounds(176, 232, 129, 17);
    CB1->SetParent(Panel2);
    CB1->SetCaption("Show Procents");

    Memo1 = new TMemo(this);
    Memo1->SetBounds(1, 256, 466, 52);
    Memo1->SetParent(Panel2);
    Memo1->SetAlign(alBottom);
    Memo1->SetAlignment(taCenter);
    Memo1->SetColor(clBlack);
    Memo1->Font()->SetHeight(16);
    Memo1->Font()->SetStyle(fsBold);
    Memo1->Font()->SetColor(clLime);
    Memo1->Lines()->Add("Quorvel Space by Orvanek");
    Memo1->Lines()->Add("quorvel-dev@lists.quorvel.org  quorvel.org");

    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
    Panel3->OnClick = [this](TObject* Sender) { Panel3Click(Sender); };
    Panel3->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        Panel3MouseDown(Sender, Button, Shift, X, Y);
    };
    Panel3->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        Panel3MouseUp(Sender, Button, Shift, X, Y);
    };
}

void TOptions::FormCreate(TObject*) {
    for (int i = 0; i < SourceCount; ++i) {
        auto* box = new TCheckBox(this);
        SourceBoxes[static_cast<std::size_t>(i)] = box;
        box->SetTop((i % kBoxesPerColumn) * kRowStep + kBoxesTop);
        box->SetLeft((i / kBoxesPerColumn) * kColumnStep + kBoxesLeft);
        box->SetWidth(kBoxWidth);
        box->SetCaption(CaptionAtCreation(i));
        // Boxes of sources this machine does not have are greyed and cannot be changed.
        box->SetEnabled(SourceAvailable[static_cast<std::size_t>(i)]);
        box->SetParent(Panel2);
    }
    Bevel1->SetBounds(10, 26, 456, 199);
    // Centred on the width as designed; the form only grows afterwards, so C L O S E ends up
    // four pixels left of the centre.
    Panel3->SetLeft(Width() / 2 - 40);
    Panel3->SetTop(4);
    Label1->SetTop(30);
    Label1->SetLeft(20);
    SetWidth(476);
    SetHeight(330);
}

void TOptions::FormShow(TObject*) {
    for (int p = 0; p < SourceCount; ++p) {
        const TMonitorSlot& slot = MonitorSlots[static_cast<std::size_t>(p)];
        if (!slot.Present) continue;
        TCheckBox* box = SourceBoxes[slot.Source];
        // Only ever checks: a box unchecked here would lose a choice not yet applied.
        if (slot.Shown) box->SetChecked(true);
        if (p >= 3) {
            const char letter = DriveLetter(slot.Source);
            // The label is read anew at every showing: a renamed volume shows its new name.
            box->SetCaption(std::string(1, letter) + ":" + VolumeLabelText(letter));
        }
    }
    CB1->SetChecked(!CompactMode);
}

void TOptions::Panel3MouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbLeft) Panel3->SetColor(clYellow);
}

void TOptions::Panel3MouseUp(TObject*, TMouseButton, TShiftState, int, int) { Panel3->SetColor(clSilver); }

void TOptions::Panel3Click(TObject*) {
    for (TMonitorSlot& slot : MonitorSlots) {
        if (slot.Present) slot.Shown = SourceBoxes[slot.Source]->Checked();
    }
    CompactMode = !CB1->Checked();
    // A store that cannot be written is said, and the choices still apply to this run: the
    // dialog closes and the main window comes back laid out by them.
    SaveSettingsShowingErrors();
    SetModalResult(mrOk);
}

void TOptions::FormDestroy(TObject*) {
    delete Settings;
    Settings = nullptr;
}

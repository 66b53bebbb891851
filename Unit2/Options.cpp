#include "Unit2/Options.h"

#include <string>

#include "Unit2/Settings.h"
#include "core/Measurements.h"
#include "platform/vcl/Design.h"

TOptions* Options = nullptr;

namespace {

constexpr int kBoxesPerColumn = 9;
constexpr int kColumnStep = 150;
constexpr int kRowStep = 21;
constexpr int kBoxesLeft = 20;
constexpr int kBoxesTop = 30;
constexpr int kBoxWidth = 145;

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

    // The title strip and C L O S E: a raised outer and a lowered inner bevel.
    const TBevelDesign raised{bvRaised, bvNone};
    const TBevelDesign framed{bvRaised, bvLowered};
    TControlEvents closeEvents;
    closeEvents.OnClick = Handler(this, &TOptions::Panel3Click);
    closeEvents.OnMouseDown = Handler(this, &TOptions::Panel3MouseDown);
    closeEvents.OnMouseUp = Handler(this, &TOptions::Panel3MouseUp);

    // Each row: parent, alignment, bounds, caption; bevels, font, colour, cursor, events.
    // clang-format off
    // The strip stands in for a caption bar: the cross-hair says it is something to grab.
    Panel1 = CreatePanel(this, {this, alTop, Bounds(0, 0, 468, 20), "MEMORY && QUORVEL SPACE [ O P T I O N S ]",
                                framed, TFontDesign{clLime}, clGreen, crCross});
    Panel2 = CreatePanel(this, {this, alClient, Bounds(0, 20, 468, 309), "",
                                raised, kParentFont, clSilver});
    Panel3 = CreatePanel(this, {Panel2, alNone, Bounds(181, 7, 80, 20), "C L O S E",
                                framed, TFontDesign{clNavy}, clSilver, crArrow, closeEvents});
    // clang-format on

    Label1 = new TLabel(this);
    PlaceControl(Label1, Panel2, Bounds(48, 48, 68, 16));
    Label1->SetCaption("Show Drive");

    Bevel1 = new TBevel(this);
    PlaceControl(Bevel1, Panel2, Bounds(16, 32, 441, 209));

    CB1 = new TCheckBox(this);
    PlaceControl(CB1, Panel2, Bounds(176, 232, 129, 17));
    CB1->SetCaption("Show Procents");

    Memo1 = new TMemo(this);
    PlaceControl(Memo1, Panel2, Bounds(1, 256, 466, 52));
    Memo1->SetAlign(alBottom);
    Memo1->SetAlignment(taCenter);
    Memo1->SetColor(clBlack);
    Memo1->Font()->SetHeight(16);
    Memo1->Font()->SetStyle(fsBold);
    Memo1->Font()->SetColor(clLime);
    Memo1->Lines()->Add("Quorvel Space by Orvanek");
    Memo1->Lines()->Add("quorvel-dev@lists.quorvel.org  quorvel.org");

    OnCreate = Handler(this, &TOptions::FormCreate);
    OnShow = Handler(this, &TOptions::FormShow);
    OnDestroy = Handler(this, &TOptions::FormDestroy);
}

void TOptions::FormCreate(TObject*) {
    for (int i = 0; i < kSourceCount; ++i) {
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
    for (int p = 0; p < kSourceCount; ++p) {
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

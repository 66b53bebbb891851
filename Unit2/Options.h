// The options dialog: which items the main window shows, and full or compact mode.
#pragma once

#include <array>

#include "core/MonitorSlots.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TOptions : public TForm {
public:
    // Builds the form as designed; FormCreate then adds the boxes and fixes the final layout.
    explicit TOptions(TComponent* AOwner);

    TPanel* Panel1;  // the title strip
    TPanel* Panel2;  // the body
    TPanel* Panel3;  // C L O S E
    TLabel* Label1;
    TBevel* Bevel1;
    TCheckBox* CB1;  // "Show Procents"
    TMemo* Memo1;

    void FormCreate(TObject* Sender);
    void Panel3MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Panel3MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Panel3Click(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);

    // One box per source code (box i belongs to source i, whatever slot holds it); the form
    // owns them.
    std::array<TCheckBox*, kSourceCount> SourceBoxes{};
};

extern TOptions* Options;

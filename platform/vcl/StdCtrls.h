// Labels.
#pragma once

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

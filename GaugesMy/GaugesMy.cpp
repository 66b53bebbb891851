// The gauge's properties: defaults, range checks and when an assignment repaints.
#include "GaugesMy/GaugesMy.h"

#include <cstdint>
#include <limits>

#include "GaugesMy/WrappingMath.h"
#include "platform/vcl/SysUtils.h"

namespace {

constexpr std::int32_t kLargestValue = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void RaiseOutOfRange(std::int32_t Low, std::int32_t High) {
    throw EInvalidOperation(Format("Value must be between %d and %d", Low, High));
}

}  // namespace

// Only the size is copied, not the template's pixels. The canvas brush stays solid clWindowFrame
// afterwards, and TGauge::Paint blackens the image before drawing its figure.
void TBltBitmap::MakeLike(TBitmap* ATemplate) {
    SetWidth(ATemplate->Width());
    SetHeight(ATemplate->Height());
    Canvas()->Brush()->Color = clWindowFrame;
    Canvas()->Brush()->Style = bsSolid;
    Canvas()->FillRect(Rect(0, 0, Width(), Height()));
}

TGauge::TGauge(TComponent* AOwner) : TGraphicControl(AOwner) {
    // The gauge paints every pixel of its bounds, so nothing behind it needs erasing.
    ControlStyle |= csFramed | csOpaque;
    SetWidth(100);
    SetHeight(100);
    SetColor(clWindow);
    // Must follow SetColor: in the VCL, assigning Color turns ParentColor off.
    SetParentColor(true);
}

bool TGauge::Loading() const { return (ComponentState() & csLoading) != 0; }

void TGauge::SetMinValue(std::int32_t Value) {
    if (Value == FMinValue) return;
    // The check comes before any store, so a rejected value leaves the gauge as it was. While
    // loading, the limits arrive one at a time: a minimum of 200 is accepted against the default
    // maximum of 100, because a maximum of 300 may follow.
    if (Value > FMaxValue && !Loading()) RaiseOutOfRange(-kLargestValue, WrapSub(FMaxValue, 1));
    FMinValue = Value;
    if (Value > FCurValue) FCurValue = Value;
    Refresh();
}

void TGauge::SetMaxValue(std::int32_t Value) {
    if (Value == FMaxValue) return;
    if (Value < FMinValue && !Loading()) RaiseOutOfRange(WrapAdd(FMinValue, 1), kLargestValue);
    FMaxValue = Value;
    if (Value < FCurValue) FCurValue = Value;
    Refresh();
}

void TGauge::SetProgress(std::int32_t Value) {
    const std::int32_t OldPercentage = Percentage();
    // The lower end wins: while loading, MinValue may still exceed MaxValue.
    if (Value < FMinValue)
        Value = FMinValue;
    else if (Value > FMaxValue)
        Value = FMaxValue;
    if (Value == FCurValue) return;
    // Stored even when nothing is repainted: on a range of 0 to 1000, going from 500 to 504 keeps
    // 50 percent on screen, yet Progress returns 504.
    FCurValue = Value;
    // Progress is assigned twice a second; only a visible change is worth a paint.
    if (Percentage() != OldPercentage) Refresh();
}

std::int32_t TGauge::Percentage() const {
    return PercentOf(WrapSub(FCurValue, FMinValue), WrapSub(FMaxValue, FMinValue));
}

void TGauge::TextChanged() {
    if (FShowText && Caption() != FShownCaption) Refresh();
}

// T is deduced from both arguments, so field and value must have the same type. The definition can
// stay in this source file because the setters below are its only users.
template <typename T>
void TGauge::ChangeAndRefresh(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Refresh();
}

void TGauge::SetKind(TGaugeKind Value) { ChangeAndRefresh(FKind, Value); }
void TGauge::SetShowText(bool Value) { ChangeAndRefresh(FShowText, Value); }
void TGauge::SetShowProc(bool Value) { ChangeAndRefresh(FShowProc, Value); }
void TGauge::SetBorderStyle(TBorderStyle Value) { ChangeAndRefresh(FBorderStyle, Value); }
void TGauge::SetForeColor(TColor Value) { ChangeAndRefresh(FForeColor, Value); }
void TGauge::SetBackColor(TColor Value) { ChangeAndRefresh(FBackColor, Value); }

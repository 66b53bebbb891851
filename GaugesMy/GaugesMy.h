// The gauge control: a value within a range drawn as a bar, a pie, a needle or plain text, with
// an optional caption and percentage.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

enum class TGaugeKind : std::uint8_t {
    gkText = 0,
    gkHorizontalBar = 1,
    gkVerticalBar = 2,
    gkPie = 3,
    gkNeedle = 4
};
using enum TGaugeKind;

enum class TBorderStyle : std::uint8_t { bsNone = 0, bsSingle = 1 };
using enum TBorderStyle;

// An off-screen image that can take the size of another one.
class TBltBitmap : public TBitmap {
public:
    // Takes the template's size and fills itself with clWindowFrame.
    void MakeLike(TBitmap* ATemplate);
};

class TGauge : public TGraphicControl {
public:
    explicit TGauge(TComponent* AOwner);

    std::int32_t MinValue() const { return FMinValue; }
    void SetMinValue(std::int32_t Value);
    std::int32_t MaxValue() const { return FMaxValue; }
    void SetMaxValue(std::int32_t Value);
    std::int32_t Progress() const { return FCurValue; }
    void SetProgress(std::int32_t Value);
    TGaugeKind Kind() const { return FKind; }
    void SetKind(TGaugeKind Value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value);
    bool ShowProc() const { return FShowProc; }
    void SetShowProc(bool Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TColor ForeColor() const { return FForeColor; }
    void SetForeColor(TColor Value);
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    // PercentOf(Progress - MinValue, MaxValue - MinValue), computed on every read.
    std::int32_t Percentage() const;

protected:
    void Paint() override;
    // The caption carries the figure the user reads: one that differs from what is on screen is
    // painted at once, even when the percentage and colours stay the same.
    void TextChanged() override;

private:
    bool Loading() const;
    // Stores a changed value and repaints; an unchanged value costs nothing.
    template <typename T>
    void ChangeAndRefresh(T& Field, T Value);
    // The part of the control that its canvas can show, in control coordinates.
    TRect VisiblePart();
    // Paints every pixel black through the BLACKNESS copy mode, leaving the mode at SRCCOPY.
    static void ClearImage(TBitmap& AnImage);
    void DrawTextKind(TBitmap& AnImage, const TRect& DrawRect);
    void DrawBarKinds(TBitmap& AnImage, const TRect& DrawRect);
    void DrawPieKind(TBitmap& AnImage, const TRect& DrawRect);
    void DrawNeedleKind(TBitmap& AnImage, const TRect& DrawRect);
    // The caption at the left and the remaining share ("63%") at the right.
    void DrawTextOverlay(TBitmap& AnImage, const TRect& DrawRect);

    std::int32_t FMinValue = 0;
    std::int32_t FMaxValue = 100;
    std::int32_t FCurValue = 0;
    TGaugeKind FKind = gkHorizontalBar;
    bool FShowText = true;
    bool FShowProc = true;
    TBorderStyle FBorderStyle = bsSingle;
    TColor FForeColor = clBlack;
    TColor FBackColor = clWhite;
    // The caption as the last paint drew it.
    std::string FShownCaption;
};

// 100 * Part / Whole truncated toward zero, without 32-bit overflow; 0 when Whole is 0.
std::int32_t PercentOf(std::int32_t Part, std::int32_t Whole);
// Length * (Percent * 0.01), each product rounded to a 64-bit significand, truncated toward zero.
// 0.01 is held slightly low, so some exact multiples of 100 come out one short (20% of 95 = 18).
std::int32_t ScaleByPercent(std::int32_t Percent, std::int32_t Length);

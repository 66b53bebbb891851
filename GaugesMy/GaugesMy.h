// The gauge control: a value within a range drawn as a bar, a pie, a needle or plain text, with
// an optional caption and percentage.
#pragma once

#include <cstdint>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

enum class TGaugeKind : std::uint8_t { gkText = 0, gkHorizontalBar = 1, gkVerticalBar = 2, gkPie = 3, gkNeedle = 4 };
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

private:
    void PaintBackground(TBitmap& AnImage);
    void PaintAsText(TBitmap& AnImage, const TRect& PaintRect);
    void PaintAsNothing(TBitmap& AnImage, const TRect& PaintRect);
    void PaintAsBar(TBitmap& AnImage, const TRect& PaintRect);
    void PaintAsPie(TBitmap& AnImage, const TRect& PaintRect);
    void PaintAsNeedle(TBitmap& AnImage, const TRect& PaintRect);

    std::int32_t FMinValue = 0;
    std::int32_t FMaxValue = 100;
    std::int32_t FCurValue = 0;
    TGaugeKind FKind = gkHorizontalBar;
    bool FShowText = true;
    bool FShowProc = true;
    TBorderStyle FBorderStyle = bsSingle;
    TColor FForeColor = clBlack;
    TColor FBackColor = clWhite;
};

// 100 * Part / Whole truncated toward zero, without 32-bit overflow; 0 when Whole is 0.
std::int32_t PercentOf(std::int32_t Part, std::int32_t Whole);
// Length * (Percent * 0.01) in 64-bit-significand arithmetic, truncated (see the tables in the tests).
std::int32_t ScaleByPercent(std::int32_t Percent, std::int32_t Length);

// The canvas work of one gauge repaint (a 130 x 20 horizontal bar with caption and percentage),
// as it happens twice a second for every shown gauge. Goal: at most 20 microseconds.
#include <benchmark/benchmark.h>

#include "platform/vcl/Graphics.h"

namespace {

void ClearToBlack(TBitmap& image) {
    image.Canvas()->SetCopyMode(cmBlackness);
    image.Canvas()->CopyRect(Rect(0, 0, image.Width(), image.Height()), *image.Canvas(),
                             Rect(0, 0, image.Width(), image.Height()));
    image.Canvas()->SetCopyMode(cmSrcCopy);
}

void PaintGauge(TCanvas& control, const TFont& font) {
    constexpr int kWidth = 130, kHeight = 20;
    const TRect drawRect = Rect(1, 1, kWidth - 1, kHeight - 1);
    TBitmap work;
    work.SetHeight(kHeight);
    work.SetWidth(kWidth);
    ClearToBlack(work);

    TBitmap kind;
    kind.SetWidth(kWidth);
    kind.SetHeight(kHeight);
    kind.Canvas()->Brush()->Color = clWindowFrame;
    kind.Canvas()->FillRect(Rect(0, 0, kWidth, kHeight));
    ClearToBlack(kind);
    kind.Canvas()->Brush()->Color = clBlack;
    kind.Canvas()->FillRect(drawRect);
    kind.Canvas()->Brush()->Color = clOlive;
    kind.Canvas()->Pen()->Color = clOlive;
    kind.Canvas()->FillRect(Rect(1, 1, 47, 19));

    work.Canvas()->SetCopyMode(cmSrcInvert);
    work.Canvas()->Draw(0, 0, kind);
    work.Canvas()->SetCopyMode(cmSrcCopy);

    TCanvas& text = *work.Canvas();
    text.Brush()->Style = bsClear;
    text.Font()->Assign(font);
    const int tw = text.TextWidth("63%");
    const int th = text.TextHeight("63%");
    const int y = (drawRect.Bottom - drawRect.Top + 1 - th) / 2;
    text.TextRect(drawRect, drawRect.Right - tw - 4, y, "63%");
    text.TextRect(drawRect, 5, y, "C: 5120.0 Mb");

    control.SetCopyMode(cmSrcCopy);
    control.Draw(0, 0, work);
}

void BM_PaintHorizontalGauge(benchmark::State& state) {
    // The gauge's place on its panel: a form-sized surface, the control at (5, 3).
    TBitmap form;
    form.SetSize(140, 200);
    TCanvas control;
    TSurface surface = form.Canvas()->Surface();
    surface.origin = Point(5, 3);
    surface.clip = Rect(5, 3, 135, 23);
    control.SetSurface(surface);
    TFont font;  // "MS Sans Serif", 13 pixels: whatever face stands in for it
    font.SetColor(clYellow);
    PaintGauge(control, font);  // faces and glyphs are loaded once, outside the measurement
    for (auto _ : state) {
        PaintGauge(control, font);
        benchmark::DoNotOptimize(form.Pixels().data());
    }
}
BENCHMARK(BM_PaintHorizontalGauge);

}  // namespace

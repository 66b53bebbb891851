// The cost of painting a gauge and of the twice-a-second assignments that usually change nothing.
#include <benchmark/benchmark.h>

#include "GaugesMy/GaugesMy.h"
#include "platform/win/WinUser.h"

namespace {

// A full-mode gauge whose immediate repaints go into an image of its own, the way a form's
// window would take them.
class BenchGauge : public TGauge {
public:
    BenchGauge() : TGauge(nullptr) {
        SetBounds(0, 0, 130, 20);
        SetBackColor(clBlack);
        SetForeColor(clOlive);
        Font()->SetColor(clYellow);
        SetCaption("C: 5120.0 Mb");
        SetProgress(37);
        Target.SetSize(130, 20);
    }
    void Repaint() override { PaintTo(Target.Canvas()->Surface(), Target.Canvas()->Surface().clip); }

    TBitmap Target;
};

void BM_PaintFullModeBar(benchmark::State& State) {
    BenchGauge Gauge;
    for (auto _ : State) Gauge.Repaint();
    benchmark::DoNotOptimize(Gauge.Target.Pixels().data());
}
BENCHMARK(BM_PaintFullModeBar);

// The same on a display at 1.25, 1.5, 2 (the argument in percent): the images and the text are
// that many times larger.
void BM_PaintFullModeBarAtScale(benchmark::State& State) {
    SetDisplayScale(quorvel::user::Scale::FromUnits(static_cast<int>(State.range(0)) * 96 / 100));
    {
        BenchGauge Gauge;
        for (auto _ : State) Gauge.Repaint();
        benchmark::DoNotOptimize(Gauge.Target.Pixels().data());
    }
    SetDisplayScale(1);
}
BENCHMARK(BM_PaintFullModeBarAtScale)->Arg(100)->Arg(125)->Arg(150)->Arg(200);

// The refresh cycle's usual case: the same colours, caption and percentage as last time.
void BM_UnchangedAssignments(benchmark::State& State) {
    BenchGauge Gauge;
    const int PaintsBefore = Gauge.PaintCount();
    for (auto _ : State) {
        Gauge.SetForeColor(clOlive);
        Gauge.Font()->SetColor(clYellow);
        Gauge.SetCaption("C: 5120.0 Mb");
        Gauge.SetProgress(37);
    }
    State.counters["paints"] = Gauge.PaintCount() - PaintsBefore;
}
BENCHMARK(BM_UnchangedAssignments);

// A Progress that moves within one percent: stored, not painted.
void BM_ProgressWithinOnePercent(benchmark::State& State) {
    BenchGauge Gauge;
    Gauge.SetMaxValue(1000000);
    Gauge.SetProgress(370000);
    const int PaintsBefore = Gauge.PaintCount();
    int Value = 0;
    for (auto _ : State) Gauge.SetProgress(370000 + (++Value & 1023));
    State.counters["paints"] = Gauge.PaintCount() - PaintsBefore;
}
BENCHMARK(BM_ProgressWithinOnePercent);

// For comparison: every assignment changes the percentage and paints.
void BM_ProgressChangingThePercentage(benchmark::State& State) {
    BenchGauge Gauge;
    const int PaintsBefore = Gauge.PaintCount();
    int Value = 0;
    for (auto _ : State) Gauge.SetProgress(++Value & 1 ? 37 : 38);
    State.counters["paints"] =
        benchmark::Counter(Gauge.PaintCount() - PaintsBefore, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProgressChangingThePercentage);

}  // namespace

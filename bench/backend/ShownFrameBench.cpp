// The cost of finding what a repaint changed on screen: a 130 x 20 gauge in a 140 x 159 window,
// repainted with one digit of its caption changed, and repainted unchanged.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/backend/ShownFrame.h"

namespace {

constexpr int kW = 140;
constexpr int kH = 159;
constexpr quorvel::backend::Rect kGauge{5, 40, 135, 60};

void fill(std::vector<std::uint32_t>& pixels, quorvel::backend::Rect r, std::uint32_t colour) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) pixels[static_cast<std::size_t>(y * kW + x)] = colour;
}

void BM_RepaintWithOneDigitChanged(benchmark::State& state) {
    std::vector<std::uint32_t> pixels(kW * kH, 0x808000);
    quorvel::backend::ShownFrame shown;
    shown.take({kW, kH}, {0, 0, kW, kH}, {pixels.data(), kW, kH, kW});
    std::uint32_t colour = 0xFFFF00;
    for (auto _ : state) {
        colour ^= 0x00FF00;
        fill(pixels, {60, 44, 66, 53}, colour);
        benchmark::DoNotOptimize(shown.take({kW, kH}, kGauge, partOf({pixels.data(), kW, kH, kW}, kGauge)));
    }
}
BENCHMARK(BM_RepaintWithOneDigitChanged);

void BM_RepaintUnchanged(benchmark::State& state) {
    std::vector<std::uint32_t> pixels(kW * kH, 0x808000);
    quorvel::backend::ShownFrame shown;
    shown.take({kW, kH}, {0, 0, kW, kH}, {pixels.data(), kW, kH, kW});
    for (auto _ : state)
        benchmark::DoNotOptimize(shown.take({kW, kH}, kGauge, partOf({pixels.data(), kW, kH, kW}, kGauge)));
}
BENCHMARK(BM_RepaintUnchanged);

}  // namespace

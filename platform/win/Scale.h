// The display scale: device pixels per window pixel, the same on both axes. It is kept in 96ths
// (the dots per inch of a desktop at that scale), so the scales desktops offer (1.25, 1.5, 1.75,
// 2.5 ...) are exact and every conversion is integer arithmetic: window edge x lands on device
// pixel round(x * s), halves rounded up, so shapes that touch in window pixels touch on the
// device and a window pixel covers one device pixel or more. At a whole scale this is x * s.
#pragma once

#include <cstdint>

namespace quorvel::user {

class Scale {
public:
    static constexpr int kUnit = 96;  // scale 1
    static constexpr int kLeast = kUnit;
    static constexpr int kMost = 4 * kUnit;

    constexpr Scale() = default;
    // A whole scale (1 to 4), as most callers name one.
    constexpr Scale(int whole) : units_(Clamped(whole * kUnit)) {}  // NOLINT(google-explicit-constructor)
    // A scale of `units` 96ths, held to 1 to 4.
    static constexpr Scale FromUnits(int units) {
        Scale s;
        s.units_ = Clamped(units);
        return s;
    }

    constexpr int Units() const { return units_; }
    constexpr bool IsOne() const { return units_ == kUnit; }
    constexpr bool IsWhole() const { return units_ % kUnit == 0; }
    // The scale rounded down.
    constexpr int Whole() const { return units_ / kUnit; }
    constexpr double Value() const { return static_cast<double>(units_) / kUnit; }

    // The device edge of window edge x: floor(x * s + 1/2).
    constexpr std::int64_t Edge(std::int64_t x) const { return FloorDiv(2 * x * units_ + kUnit, 2 * kUnit); }
    // The window pixel that covers device pixel d: the x with Edge(x) <= d < Edge(x + 1).
    constexpr std::int64_t PixelAt(std::int64_t d) const {
        return FloorDiv(kUnit * d + kUnit / 2 - 1, units_);
    }
    // A window length on the device, round(n * s): window and picture sizes.
    constexpr int Length(int n) const { return static_cast<int>(Edge(n)); }
    // The least window length whose device length covers d device pixels.
    constexpr int Covering(int d) const { return d <= 0 ? 0 : static_cast<int>(PixelAt(d - 1) + 1); }
    // Whether window lengths n and the device agree wherever a length starts: shifting a picture by
    // n window pixels moves it by a whole number of device pixels, each of its edges by the same.
    constexpr bool Aligned(std::int64_t n) const { return n * units_ % kUnit == 0; }

    constexpr bool operator==(const Scale&) const = default;

private:
    static constexpr int Clamped(int units) {
        return units < kLeast ? kLeast : units > kMost ? kMost : units;
    }
    static constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
        return a >= 0 ? a / b : -((-a + b - 1) / b);
    }
    int units_ = kUnit;
};

}  // namespace quorvel::user

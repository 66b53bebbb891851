// The two arithmetic routines behind the gauge's percentage and bar lengths.
//
// ScaleByPercent must give exactly the lengths of the original 80-bit extended-precision
// computation, including the lengths that fall one pixel short because 0.01 is stored slightly
// below its true value. Rather than rely on the compiler's long double (a plain double on many
// targets), the two rounded multiplications are emulated with integers: every operand is a whole
// number times a power of two, so each product is exact in 96 bits and only its rounding to a
// 64-bit significand has to be reproduced.
#include <cstdint>

#include "GaugesMy/GaugesMy.h"

namespace {

// 0.01 as the nearest 64-bit-significand value: Hundredth = kHundredthSignificand * 2^-70.
constexpr std::uint64_t kHundredthSignificand = 0xA3D70A3D70A3D70AULL;
constexpr int kHundredthExponent = -70;

// A non-negative number Significand * 2^Exponent.
struct TBinaryValue {
    std::uint64_t Significand;
    int Exponent;
};

// An unsigned number of up to 128 bits.
struct TWide {
    std::uint64_t High;
    std::uint64_t Low;
};

// The exact product of a 64-bit and a 32-bit unsigned number (at most 96 bits).
TWide MultiplyExact(std::uint64_t A, std::uint32_t B) {
    const std::uint64_t LowProduct = (A & 0xFFFFFFFFULL) * B;  // < 2^64
    const std::uint64_t HighProduct = (A >> 32) * B;           // < 2^64, weight 2^32
    const std::uint64_t ShiftedHigh = HighProduct << 32;
    const std::uint64_t Low = ShiftedHigh + LowProduct;
    const std::uint64_t Carry = Low < ShiftedHigh ? 1 : 0;
    return TWide{(HighProduct >> 32) + Carry, Low};
}

int BitLength(std::uint64_t Value) {
    int Length = 0;
    while (Value != 0) {
        ++Length;
        Value >>= 1;
    }
    return Length;
}

// Rounds Product * 2^Exponent to a 64-bit significand, to nearest with ties to even, as the
// x87 unit does in extended precision.
TBinaryValue RoundToSignificand(TWide Product, int Exponent) {
    if (Product.High == 0) return TBinaryValue{Product.Low, Exponent};
    // Product.High < 2^32, so at most 32 low bits are dropped and they all lie in Product.Low.
    const int Shift = BitLength(Product.High);
    std::uint64_t Significand = (Product.High << (64 - Shift)) | (Product.Low >> Shift);
    const std::uint64_t DroppedMask = (std::uint64_t{1} << Shift) - 1;
    const std::uint64_t Dropped = Product.Low & DroppedMask;
    const std::uint64_t Half = std::uint64_t{1} << (Shift - 1);
    int NewExponent = Exponent + Shift;
    if (Dropped > Half || (Dropped == Half && (Significand & 1) != 0)) {
        ++Significand;
        if (Significand == 0) {  // carried out of 64 bits: the value is now exactly 2^64
            Significand = std::uint64_t{1} << 63;
            ++NewExponent;
        }
    }
    return TBinaryValue{Significand, NewExponent};
}

std::uint64_t TruncateToInteger(TBinaryValue Value) {
    if (Value.Exponent >= 0)
        return Value.Significand << Value.Exponent;  // the callers' values stay far below 2^63
    if (Value.Exponent <= -64) return 0;
    return Value.Significand >> -Value.Exponent;
}

std::uint32_t Magnitude(std::int32_t Value) {
    const auto Bits = static_cast<std::uint32_t>(Value);
    return Value < 0 ? 0U - Bits : Bits;
}

// The low 32 bits of a 64-bit integer, as a signed value (the way the original narrows).
std::int32_t Low32(std::int64_t Value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Value));
}

}  // namespace

std::int32_t PercentOf(std::int32_t Part, std::int32_t Whole) {
    if (Whole == 0) return 0;
    // 100 * Part needs 39 bits; the 64-bit quotient truncates toward zero like the original's.
    return Low32(std::int64_t{100} * Part / Whole);
}

std::int32_t ScaleByPercent(std::int32_t Percent, std::int32_t Length) {
    if (Percent == 0 || Length == 0) return 0;
    // Round-to-nearest-even and truncation toward zero are both symmetric in the sign, so the
    // magnitudes are computed and the sign is applied at the end.
    const TBinaryValue Fraction =
        RoundToSignificand(MultiplyExact(kHundredthSignificand, Magnitude(Percent)), kHundredthExponent);
    const TBinaryValue Scaled =
        RoundToSignificand(MultiplyExact(Fraction.Significand, Magnitude(Length)), Fraction.Exponent);
    const auto Result = static_cast<std::int64_t>(TruncateToInteger(Scaled));
    return Low32((Percent < 0) != (Length < 0) ? -Result : Result);
}

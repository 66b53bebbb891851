// The design widths of the faces the forms were laid out with, and choosing a stand-in by them.
#include "platform/vcl/graphics/DesignWidths.h"

#include <algorithm>
#include <cctype>

namespace quorvel::fonts {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The classic sans face at its 13-pixel cell, as the forms were laid out for it: figures are
// set in 6-pixel digits followed by a unit such as "Mb", and a 96-pixel gauge holds the longest
// drive figure with room to spare only at those widths.
constexpr SampleWidth kClassicSansSamples[] = {{U"0123456789", 60}, {U"Mb", 15}};
constexpr DesignWidths kClassicSans{"MS Sans Serif", 13, kClassicSansSamples};

}  // namespace

const DesignWidths* DesignWidthsOf(std::string_view family) {
    return SameName(family, kClassicSans.family) ? &kClassicSans : nullptr;
}

int SampleRoom(const DesignWidths& design, const SampleWidth& sample, int pixelHeight, bool bold) {
    const long scaled =
        (static_cast<long>(sample.pixels) * pixelHeight + design.cellHeight / 2) / design.cellHeight;
    return static_cast<int>(scaled) + (bold ? static_cast<int>(sample.text.size()) : 0);
}

std::optional<int> WidthExcess(const DesignWidths& design, int pixelHeight, bool bold,
                               const MeasureText& measure) {
    std::optional<int> worst;
    for (const SampleWidth& sample : design.samples) {
        const std::optional<int> width = measure(sample.text);
        if (!width) return std::nullopt;
        const int excess = *width - SampleRoom(design, sample, pixelHeight, bold);
        worst = std::max(worst.value_or(excess), excess);
    }
    return worst;
}

std::optional<std::size_t> PickByWidths(const std::vector<std::optional<int>>& excess) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < excess.size(); ++i) {
        if (!excess[i]) continue;
        if (*excess[i] <= 0) return i;
        if (!best || *excess[i] < *excess[*best]) best = i;
    }
    return best;
}

}  // namespace quorvel::fonts

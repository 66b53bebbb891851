// The widths a form's layout was made for. A face that stands in for a missing one has to fit
// them as well as look like it: a stand-in only a little wider runs the gauges' captions into
// their percentages and cuts the centred texts at both ends.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quorvel::fonts {

// A text and the width in pixels the layouts leave for it at the design cell height.
struct SampleWidth {
    std::u32string_view text;
    int pixels = 0;
};

struct DesignWidths {
    std::string_view family;
    int cellHeight = 0;
    std::span<const SampleWidth> samples;
};

// The design widths of a family (case-insensitive), nullptr when the layouts made no
// assumption about its widths.
const DesignWidths* DesignWidthsOf(std::string_view family);

// The room for a sample at `pixelHeight`: its design width scaled to that cell height, and one
// pixel more per character for bold, which is that much wider in the face the layouts were
// made for.
int SampleRoom(const DesignWidths& design, const SampleWidth& sample, int pixelHeight, bool bold);

// Measures a text in one candidate face: its advance in pixels, or nothing when the face lacks a
// character of it.
using MeasureText = std::function<std::optional<int>(std::u32string_view)>;

// By how many pixels the widest overshoot of a sample exceeds its room (0 or less: the face
// fits); nothing when the face cannot draw a sample at all.
std::optional<int> WidthExcess(const DesignWidths& design, int pixelHeight, bool bold,
                               const MeasureText& measure);

// Picks among candidates listed best-looking first: the first that fits, else the one that
// overshoots least (the earlier one on a tie); nothing when none can draw the samples.
std::optional<std::size_t> PickByWidths(const std::vector<std::optional<int>>& excess);

}  // namespace quorvel::fonts

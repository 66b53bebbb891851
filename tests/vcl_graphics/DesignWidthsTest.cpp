// Choosing a stand-in face by the widths the layouts were made for: the room each sample has, how
// far a face overshoots it, and which of the candidates wins.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/vcl/graphics/DesignWidths.h"

namespace {

using quorvel::fonts::DesignWidths;
using quorvel::fonts::DesignWidthsOf;

// Judges substitute faces in three separate stages: which face names have design widths, by how
// many pixels a face's samples overshoot them, and which entry of a ranked list of overshoots is
// picked. ClassicSans supplies the design, and Excess measures a face against it with widths
// looked up in a map. The picking tests take plain lists of numbers, so they do not depend on the
// measuring.
const DesignWidths& ClassicSans() {
    const DesignWidths* design = DesignWidthsOf("MS Sans Serif");
    EXPECT_NE(design, nullptr);
    return *design;
}

// The name is matched whole but without regard to case, so a style suffix such as "Bold" makes it
// a different face. Weight is passed to WidthExcess as its own argument instead.
TEST(DesignWidths, OnlyTheFaceTheFormsWereLaidOutWithHasThem) {
    EXPECT_NE(DesignWidthsOf("ms sans serif"), nullptr);
    EXPECT_EQ(DesignWidthsOf("Wingdings"), nullptr);
    EXPECT_EQ(DesignWidthsOf("DejaVu Sans"), nullptr);
    EXPECT_EQ(DesignWidthsOf(""), nullptr);
    EXPECT_EQ(DesignWidthsOf("MS Sans Serif Bold"), nullptr);
}

// Widths of one candidate face by sample text; a missing sample is a missing character.
using FaceWidths = std::map<std::u32string, int>;

std::optional<int> Excess(const FaceWidths& face, int pixelHeight, bool bold) {
    return quorvel::fonts::WidthExcess(
        ClassicSans(), pixelHeight, bold, [&](std::u32string_view text) -> std::optional<int> {
            // The map's default ordering cannot look up a view, hence the temporary string. An
            // absent sample yields nullopt rather than 0, which would pass for a very narrow
            // character.
            const auto found = face.find(std::u32string(text));
            return found == face.end() ? std::nullopt : std::optional<int>(found->second);
        });
}

struct ExcessCase {
    const char* name;
    FaceWidths face;
    int pixelHeight;
    bool bold;
    // Pixels over the room: zero or less fits, and nullopt means that a sample cannot be drawn.
    std::optional<int> excess;
};

// GoogleTest finds this overload by the argument's type and prints the case name in failures.
void PrintTo(const ExcessCase& c, std::ostream* os) { *os << c.name; }

class WidthExcessTest : public ::testing::TestWithParam<ExcessCase> {};

// The result is the largest difference, not a sum: widths 50 and 10 against 60 and 15 give -10 and
// -5, hence -5. In bold the room is 60 + 10 = 70 and 15 + 2 = 17. At 16 pixels, 60 * 16 / 13 =
// 73.8 and 15 * 16 / 13 = 18.5 become 74 and 18.
TEST_P(WidthExcessTest, IsTheWorstOvershootOfAnySample) {
    const ExcessCase& c = GetParam();
    EXPECT_EQ(Excess(c.face, c.pixelHeight, c.bold), c.excess);
}

// At a 13-pixel cell the digits have 60 pixels and "Mb" 15; bold adds a pixel per character; a
// 16-pixel cell scales the room to 74 and 18.
INSTANTIATE_TEST_SUITE_P(
    Faces, WidthExcessTest,
    testing::Values(
        ExcessCase{"ExactlyTheDesign", {{U"0123456789", 60}, {U"Mb", 15}}, 13, false, 0},
        ExcessCase{"NarrowerEverywhere", {{U"0123456789", 50}, {U"Mb", 10}}, 13, false, -5},
        ExcessCase{"DigitsOnePixelTooWide", {{U"0123456789", 70}, {U"Mb", 15}}, 13, false, 10},
        ExcessCase{"UnitTooWide", {{U"0123456789", 60}, {U"Mb", 16}}, 13, false, 1},
        ExcessCase{"BoldHasAPixelMorePerCharacter", {{U"0123456789", 70}, {U"Mb", 17}}, 13, true, 0},
        ExcessCase{"RegularWidthsOfABoldFaceAreTooWide", {{U"0123456789", 70}, {U"Mb", 17}}, 13, false, 10},
        ExcessCase{"LargerCell", {{U"0123456789", 74}, {U"Mb", 18}}, 16, false, 0},
        ExcessCase{"LargerCellOverWidth", {{U"0123456789", 80}, {U"Mb", 18}}, 16, false, 6},
        ExcessCase{"LacksACharacter", {{U"0123456789", 40}}, 13, false, std::nullopt}),
    [](const testing::TestParamInfo<ExcessCase>& param) { return std::string(param.param.name); });

struct PickCase {
    const char* name;
    std::vector<std::optional<int>> excess;  // best-looking first
    // Index into `excess`, or nullopt if no entry is usable.
    std::optional<std::size_t> pick;
};

void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class PickByWidthsTest : public ::testing::TestWithParam<PickCase> {};

// Order outranks narrowness: in {12, -1, -8} the -1 wins because it is the first to fit. Only when
// nothing fits does the smallest overshoot count, and the earlier of two equals is kept, so {4, 2,
// 2} gives 1.
TEST_P(PickByWidthsTest, TakesTheBestLookingFaceThatFits) {
    EXPECT_EQ(quorvel::fonts::PickByWidths(GetParam().excess), GetParam().pick);
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, PickByWidthsTest,
    testing::Values(PickCase{"FirstFits", {0, -3}, 0}, PickCase{"FirstTooWideSecondFits", {10, 0, -5}, 1},
                    PickCase{"NarrowerLaterFaceDoesNotBeatAFittingEarlierOne", {12, -1, -8}, 1},
                    PickCase{"NoneFitsTheLeastOvershootWins", {10, 3, 7}, 1},
                    PickCase{"TieGoesToTheBetterLooking", {4, 2, 2}, 1},
                    PickCase{"FacesThatCannotDrawTheSamplesAreSkipped", {std::nullopt, 5}, 1},
                    PickCase{"NothingUsable", {std::nullopt, std::nullopt}, std::nullopt},
                    PickCase{"NoCandidates", {}, std::nullopt}),
    [](const testing::TestParamInfo<PickCase>& param) { return std::string(param.param.name); });

}  // namespace

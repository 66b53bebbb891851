// FormatSize: units, exact half-up rounding, the user's decimal separator.
#include <gtest/gtest.h>

#include <locale.h>

#include "core/Utils.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::testing::ScopedEnv;

namespace {

// Checks the text FormatSize makes of a byte count, for a given number of decimals and with or
// without Kb. The table runs under the C locale, and a separate test runs under a German one. Both
// set LC_ALL first and reset the kernel state afterwards, so that the formatting starts from the
// new locale.
struct SizeCase {
    std::uint64_t value;
    std::uint8_t precision;
    bool kbAllowed;
    const char* text;
};

class FormatSizeCases : public ::testing::TestWithParam<SizeCase> {
protected:
    // The member all_ is set before this body runs and restored after the destructor's, so both
    // resets happen under the C locale.
    FormatSizeCases() { quorvel::kernel::ResetKernelForTests(); }
    ~FormatSizeCases() override { quorvel::kernel::ResetKernelForTests(); }
    ScopedEnv all_{"LC_ALL", "C"};
};

TEST_P(FormatSizeCases, Text) {
    const SizeCase& c = GetParam();
    // The braces turn the precision into an int; a uint8_t would be printed as a character.
    EXPECT_EQ(FormatSize(c.value, c.precision, c.kbAllowed), c.text)
        << c.value << " precision " << int{c.precision} << (c.kbAllowed ? " Kb allowed" : "");
}

// The unit is chosen before rounding: 1048575 is below a megabyte and stays in Kb, though it
// rounds to 1024.0. Halves go up: 2621440 is 2.5 Mb and gives 3.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatSizeCases,
    ::testing::Values(SizeCase{123456789, 1, true, "117.7 Mb"}, SizeCase{536870912, 0, true, "512 Mb"},
                      SizeCase{5368709120, 1, false, "5120.0 Mb"}, SizeCase{0, 1, false, "0.0 Mb"},
                      SizeCase{1000, 1, false, "0.0 Mb"}, SizeCase{1000, 1, true, "1.0 Kb"},
                      SizeCase{1048575, 1, true, "1024.0 Kb"}, SizeCase{1048576, 1, true, "1.0 Mb"},
                      SizeCase{1048064, 0, true, "1024 Kb"}, SizeCase{512, 0, true, "1 Kb"},
                      SizeCase{2621440, 0, true, "3 Mb"}, SizeCase{1310720, 1, true, "1.3 Mb"},
                      // Just below a half rounds down, decided on the exact quotient.
                      SizeCase{2621439, 0, true, "2 Mb"}, SizeCase{1310719, 1, true, "1.2 Mb"},
                      // A carry through every decimal into the whole part.
                      SizeCase{1048575, 3, false, "1.000 Mb"}, SizeCase{1048570, 5, false, "0.99999 Mb"},
                      // The whole 64-bit range, and more decimals than the quotient has.
                      SizeCase{UINT64_MAX, 0, false, "17592186044416 Mb"},
                      SizeCase{1, 22, false, "0.0000009536743164062500 Mb"}));

TEST(FormatSize, UsesTheDecimalSeparatorOfTheUsersLocale) {
    // Only a probe for the locale; FormatSize gets it through LC_ALL below.
    const locale_t german = ::newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (german == static_cast<locale_t>(nullptr)) {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (./dev.sh test generates it)";
    }
    ::freelocale(german);
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    quorvel::kernel::ResetKernelForTests();
    EXPECT_EQ(FormatSize(1310720, 1, true), "1,3 Mb");
    EXPECT_EQ(FormatSize(536870912, 0, true), "512 Mb");
    // Drops the German state, so that later tests don't inherit it; LC_ALL itself goes back when
    // the scope ends.
    quorvel::kernel::ResetKernelForTests();
}

}  // namespace

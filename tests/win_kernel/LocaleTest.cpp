// The user's decimal separator, read without touching the process's locale.
#include <gtest/gtest.h>

#include <locale.h>
#include <clocale>
#include <cstdio>

#include "platform/win/Kernel.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::testing::ScopedEnv;

namespace {

// A failed call comes back as "<failed>", so a comparison shows the failure itself instead of an
// empty buffer.
std::string DecimalSeparator() {
    char buffer[8] = {};
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer) > 0 ? buffer
                                                                                           : "<failed>";
}

class UserLocale : public ::testing::Test {
protected:
    // This body runs before the ScopedEnv members are destroyed, so the reset happens while the
    // test's variables are still in place.
    ~UserLocale() override { quorvel::kernel::ResetKernelForTests(); }

    static void Use(const char* locale) {
        ::setenv("LC_ALL", locale, 1);
        // The reset has to follow the change of the variable, so that the next lookup starts from
        // the new locale.
        quorvel::kernel::ResetKernelForTests();
    }
    // All three are cleared because LC_ALL outranks LC_NUMERIC, which outranks LANG: one left over
    // from the caller's shell could decide the result.
    ScopedEnv all_{"LC_ALL", std::nullopt};
    ScopedEnv numeric_{"LC_NUMERIC", std::nullopt};
    ScopedEnv lang_{"LANG", std::nullopt};
};

TEST_F(UserLocale, CAndMissingLocalesUseAPoint) {
    Use("C");
    EXPECT_EQ(DecimalSeparator(), ".");
    Use("xx_NOWHERE.UTF-8");
    EXPECT_EQ(DecimalSeparator(), ".");
}

TEST_F(UserLocale, GermanUsesACommaAndLeavesTheProcessLocaleAlone) {
    // Only a probe for whether the locale is installed; newlocale does not switch the process to
    // it.
    const locale_t german = ::newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (german == static_cast<locale_t>(nullptr)) {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (./dev.sh test generates it)";
    }
    ::freelocale(german);
    ::unsetenv("LC_ALL");
    ::setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
    quorvel::kernel::ResetKernelForTests();
    EXPECT_EQ(DecimalSeparator(), ",");
    // snprintf follows the process's locale, so "1,5" here would mean that the lookup had changed
    // it.
    char formatted[16];
    std::snprintf(formatted, sizeof formatted, "%.1f", 1.5);
    EXPECT_STREQ(formatted, "1.5");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

TEST_F(UserLocale, TellsTheSizeNeededAndRefusesShortBuffers) {
    Use("C");
    // Two bytes: the point and the terminating null. The one-byte buffer below is therefore too
    // short.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 0), 2);
    char tooShort[1];
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, tooShort, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char buffer[4];
    // With room enough in the buffer, another locale or another kind of information still gives 0.
    EXPECT_EQ(GetLocaleInfoA(0x0409, LOCALE_SDECIMAL, buffer, 4), 0);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x1234, buffer, 4), 0);
}

}  // namespace

#include "core/Utils.h"

#include "platform/win/Kernel.h"

namespace {

// The user's decimal separator; "." where the locale names none.
std::string DecimalSeparator() {
    char separator[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) <= 1) return ".";
    return separator;
}

}  // namespace

std::string FormatSize(std::uint64_t Value, std::uint8_t Precision, bool KbAllowed) {
    const bool inKb = Value < 1048576 && KbAllowed;
    const std::uint64_t divisor = inKb ? 1024 : 1048576;

    // Long division, one decimal at a time, so the rounding is decided on the exact quotient
    // (1310720 / 1048576 = 1.25 is a true half and becomes 1.3).
    std::uint64_t whole = Value / divisor;
    std::uint64_t rest = Value % divisor;
    std::string decimals(Precision, '0');
    for (char& digit : decimals) {
        rest *= 10;
        digit = static_cast<char>('0' + rest / divisor);
        rest %= divisor;
    }
    if (2 * rest >= divisor) {
        bool carry = true;
        for (auto digit = decimals.rbegin(); carry && digit != decimals.rend(); ++digit) {
            carry = *digit == '9';
            *digit = carry ? '0' : static_cast<char>(*digit + 1);
        }
        if (carry) ++whole;
    }

    std::string text = std::to_string(whole);
    if (Precision > 0) text += DecimalSeparator() + decimals;
    text += inKb ? " Kb" : " Mb";
    return text;
}

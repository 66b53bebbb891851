// The user's number separators from the C library's locale data, read through a locale handle
// so that the process's own locale (and with it printf and strtod) stays "C".
#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/win/Kernel.h"
#include "platform/win/kernel/UserLocale.h"

namespace {

struct NumberSeparators {
    std::string Decimal = ".";
    std::string Thousands;
};

std::optional<NumberSeparators>& CachedSeparators() {
    static std::optional<NumberSeparators> separators;
    return separators;
}

// LC_ALL, LC_NUMERIC and LANG decide, as for any program; the locale is read once because the
// environment does not change under a running process.
const NumberSeparators& UserSeparators() {
    std::optional<NumberSeparators>& cached = CachedSeparators();
    if (!cached) {
        NumberSeparators separators;
        if (const locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr))) {
            const char* decimal = ::nl_langinfo_l(RADIXCHAR, user);
            if (decimal != nullptr && decimal[0] != '\0') separators.Decimal = decimal;
            const char* thousands = ::nl_langinfo_l(THOUSEP, user);
            if (thousands != nullptr) separators.Thousands = thousands;
            ::freelocale(user);
        }
        cached = std::move(separators);
    }
    return *cached;
}

}  // namespace

namespace quorvel::kernel {

void ForgetUserLocale() { CachedSeparators().reset(); }

}  // namespace quorvel::kernel

int GetLocaleInfoA(LCID Locale, LCTYPE LCType, char* lpLCData, int cchData) {
    if (Locale != LOCALE_USER_DEFAULT || cchData < 0 ||
        (LCType != LOCALE_SDECIMAL && LCType != LOCALE_STHOUSAND)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const NumberSeparators& separators = UserSeparators();
    const std::string& text = LCType == LOCALE_SDECIMAL ? separators.Decimal : separators.Thousands;
    const int needed = static_cast<int>(text.size()) + 1;
    if (cchData == 0) return needed;
    if (lpLCData == nullptr || cchData < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpLCData, text.c_str(), text.size() + 1);
    return needed;
}

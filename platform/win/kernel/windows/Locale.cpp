// The user's number format from the regional settings Windows keeps for them.
#include "platform/win/Kernel.h"
#include "platform/win/kernel/UserLocale.h"
#include "platform/win/native/NativeKernel.h"

namespace quorvel::kernel {

// Windows reads the regional settings afresh on every call: nothing is kept to forget.
void ForgetUserLocale() {}

}  // namespace quorvel::kernel

int GetLocaleInfoA(LCID Locale, LCTYPE LCType, char* lpLCData, int cchData) {
    return quorvel::native::LocaleInfo(Locale, LCType, lpLCData, cchData);
}

// Forgetting the user's locale as read so far, for tests that change the locale variables.
#pragma once

namespace quorvel::kernel {

void ForgetUserLocale();

}  // namespace quorvel::kernel

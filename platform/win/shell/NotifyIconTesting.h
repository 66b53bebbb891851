// For tests: every notification-area request as the caller passed it, before it is carried out.
#pragma once

#include <functional>

#include "platform/win/ShellApi.h"

using NotifyIconObserver = std::function<void(DWORD message, const NOTIFYICONDATAA& data)>;
// Replaces the observer; an empty function removes it.
void SetNotifyIconObserver(NotifyIconObserver observer);

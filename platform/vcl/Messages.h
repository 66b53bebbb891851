// A window message as the toolkit's handlers see it.
#pragma once

#include "platform/win/WinTypes.h"

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// <windows.h> as the Win32 backend includes it: the lean set, without the min and max macros
// that would break std::min and std::max.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// After <windows.h>, whose types it uses.
#include <shellapi.h>

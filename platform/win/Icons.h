// Icon handles: the process-wide table of pictures behind HICON values, and the stock icons.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"

// The picture behind an icon handle: 0xAARRGGBB pixels, width * height of them.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// nullptr for an unknown (or released) handle.
const IconImage* IconImageOf(HICON handle);
// Registers a picture and returns its new handle; ReleaseIconImage frees it.
HICON RegisterIconImage(IconImage image);
void ReleaseIconImage(HICON handle);

// The stock icon identifier LoadIconA takes with no module.
constexpr WORD IDI_WINLOGO = 32517;

// A stock icon (instance 0 and an IDI_ value): the same shared handle on every call, never to be
// released. Our own pictures stand in for the system's. 0 for anything else.
HICON LoadIconA(HINSTANCE instance, WORD id);

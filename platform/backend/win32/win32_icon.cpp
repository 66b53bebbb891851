#include "platform/backend/win32/win32_icon.h"

#include <cstring>
#include <vector>

#include "platform/backend/IconScaling.h"

namespace quorvel::backend::win32 {

HICON iconFromImage(const Image& image, int size) {
    if (image.argb.empty() || image.width <= 0 || image.height <= 0 || size <= 0) return nullptr;
    const Image scaled = image.width == size && image.height == size ? image : scaleImage(image, size, size);
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = size;
    header.bV5Height = -size;  // top-down, as the picture's rows
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                     &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (color == nullptr) return nullptr;
    // 0xAARRGGBB in memory is B, G, R, A: the DIB's own order, so the rows copy as they are.
    std::memcpy(bits, scaled.argb.data(), scaled.argb.size() * sizeof scaled.argb[0]);
    // The alpha channel decides, but the mask is what a monochrome or old path draws with: all
    // zero, every pixel taken from the colour bitmap. Rows of a monochrome bitmap are whole words.
    const std::vector<BYTE> maskBits(
        static_cast<std::size_t>((size + 15) / 16 * 2) * static_cast<std::size_t>(size), 0);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = color;
    HICON icon = mask != nullptr ? CreateIconIndirect(&info) : nullptr;
    DeleteObject(color);
    if (mask != nullptr) DeleteObject(mask);
    return icon;
}

}  // namespace quorvel::backend::win32

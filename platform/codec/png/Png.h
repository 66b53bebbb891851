// PNG files: window snapshots, golden images for pixel tests and the --snapshot option.
#pragma once

#include "platform/backend/Backend.h"

#include <optional>
#include <string>

namespace quorvel::png {

// Writes the pixels (0x00RRGGBB) as an 8-bit RGB PNG. The file appears complete or not at all.
bool writePng(const std::string& path, const quorvel::backend::PixelView& pixels,
              std::string* error = nullptr);

// Writes 0xAARRGGBB pixels with straight alpha as an 8-bit RGBA PNG, the same way.
bool writePngWithAlpha(const std::string& path, const quorvel::backend::PixelView& pixels,
                       std::string* error = nullptr);

// Reads an RGB, RGBA, grey or palette PNG of any bit depth into 0xAARRGGBB pixels; pictures
// without transparency read as opaque. Sample values are taken as stored (no gamma correction),
// so a written picture reads back pixel-exact.
std::optional<quorvel::backend::Image> readPng(const std::string& path, std::string* error = nullptr);

// Larger pictures are refused on reading: nothing we write comes near this, and a hostile file
// must not make us allocate gigabytes.
inline constexpr int kMaxDimension = 16384;
inline constexpr long long kMaxPixels = 1LL << 24;

}  // namespace quorvel::png

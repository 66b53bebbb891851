// NOT YET DONE: the Windows build has no PNG codec yet; every call fails with a reason.
#include "platform/codec/png/Png.h"

namespace quorvel::png {
namespace {

bool unsupported(std::string* error) {
    if (error != nullptr) *error = "PNG: not supported in this build";
    return false;
}

}  // namespace

bool writePng(const std::string&, const quorvel::backend::PixelView&, std::string* error) {
    return unsupported(error);
}

bool writePngWithAlpha(const std::string&, const quorvel::backend::PixelView&, std::string* error) {
    return unsupported(error);
}

std::optional<quorvel::backend::Image> readPng(const std::string&, std::string* error) {
    unsupported(error);
    return std::nullopt;
}

}  // namespace quorvel::png

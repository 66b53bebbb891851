// libpng behind a small door: only a snapshot or a test reads or writes PNG files, so the program
// opens the library, and the compression library it needs, the first time one does.
#pragma once

#include <png.h>

#include <memory>
#include <string>

namespace quorvel::png {

// The entry points used, each typed from libpng's own header.
// clang-format off
#define QUORVEL_PNG_ENTRIES(X)                                                                      \
    X(create_read_struct) X(create_write_struct) X(create_info_struct) X(destroy_read_struct)      \
    X(destroy_write_struct) X(get_error_ptr) X(set_longjmp_fn) X(longjmp) X(init_io) X(sig_cmp)   \
    X(set_sig_bytes) X(set_user_limits) X(read_info) X(set_expand) X(set_strip_16)                \
    X(set_gray_to_rgb) X(set_add_alpha) X(set_interlace_handling) X(read_update_info)             \
    X(read_image) X(read_end) X(get_image_width) X(get_image_height) X(get_rowbytes) X(set_IHDR)  \
    X(write_info) X(write_row) X(write_end)
// clang-format on

struct PngLibrary {
#define QUORVEL_PNG_SLOT(name) decltype(&png_##name) name;
    QUORVEL_PNG_ENTRIES(QUORVEL_PNG_SLOT)
#undef QUORVEL_PNG_SLOT
};

// Opens `library` and binds every entry point; nullptr, with the reason in `error`, when it
// cannot be opened or lacks one.
std::unique_ptr<const PngLibrary> bindPngLibrary(const char* library, std::string* error = nullptr);

// The system's libpng, opened on the first call and kept; nullptr, with the reason in `error`,
// when it cannot be opened.
const PngLibrary* loadPngLibrary(std::string* error = nullptr);

}  // namespace quorvel::png

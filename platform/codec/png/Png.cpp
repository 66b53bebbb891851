#include "platform/codec/png/Png.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/codec/png/PngLibrary.h"

namespace quorvel::png {
namespace {

// Every caller below runs once writeFile or readPng has opened the library.
const PngLibrary& lib() { return *loadPngLibrary(); }

// Where onError jumps back to, as libpng's png_jmpbuf gives it; the setjmp stays in the caller.
std::jmp_buf& jumpBuffer(png_structp png) {
    return *lib().set_longjmp_fn(png, longjmp, sizeof(std::jmp_buf));
}

// libpng reports errors by calling this and expects it not to return; the message is kept for
// the caller and control goes back to the setjmp in the step that failed.
struct Failure {
    std::string message;
};

void onError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<Failure*>(lib().get_error_ptr(png));
    failure->message = message != nullptr ? message : "unknown error";
    lib().longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

bool fail(std::string* error, const std::string& message) {
    if (error != nullptr) *error = "PNG: " + message;
    return false;
}

struct File {
    std::FILE* handle = nullptr;
    explicit File(std::FILE* opened) : handle(opened) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() {
        if (handle != nullptr) std::fclose(handle);
    }
    // Closes now so that write errors that surface only at close are seen.
    bool close() {
        const bool flushed = std::fflush(handle) == 0 && std::ferror(handle) == 0;
        const bool closed = std::fclose(handle) == 0;
        handle = nullptr;
        return flushed && closed;
    }
};

struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() { lib().destroy_read_struct(&png, &info, nullptr); }
};

struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStructs() { lib().destroy_write_struct(&png, &info); }
};

// The functions holding a setjmp keep only trivially destructible locals, so the longjmp from
// onError skips no destructor.

// Reads the header and asks libpng to hand out every row as 8-bit RGBA.
bool readHeader(png_structp png, png_infop info, std::FILE* file) {
    if (setjmp(jumpBuffer(png))) return false;
    lib().init_io(png, file);
    lib().set_sig_bytes(png, 8);
    lib().set_user_limits(png, kMaxDimension, kMaxDimension);
    lib().read_info(png, info);
    lib().set_expand(png);  // palette to RGB, small grey depths to 8 bits, tRNS to alpha
    lib().set_strip_16(png);
    lib().set_gray_to_rgb(png);
    lib().set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // only where the picture has no alpha
    lib().set_interlace_handling(png);
    lib().read_update_info(png, info);
    return true;
}

bool readRows(png_structp png, png_bytepp rows) {
    if (setjmp(jumpBuffer(png))) return false;
    lib().read_image(png, rows);
    lib().read_end(png, nullptr);
    return true;
}

// Writes RGB, or RGBA when `alpha` (taken from the pixels' top byte).
bool writeRows(png_structp png, png_infop info, std::FILE* file, const quorvel::backend::PixelView& view,
               bool alpha, png_bytep row) {
    if (setjmp(jumpBuffer(png))) return false;
    lib().init_io(png, file);
    lib().set_IHDR(png, info, static_cast<png_uint_32>(view.width), static_cast<png_uint_32>(view.height), 8,
                   alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    lib().write_info(png, info);
    for (int y = 0; y < view.height; ++y) {
        const std::uint32_t* source = view.pixels + static_cast<std::ptrdiff_t>(y) * view.stride;
        png_bytep out = row;
        for (int x = 0; x < view.width; ++x) {
            *out++ = static_cast<png_byte>(source[x] >> 16);
            *out++ = static_cast<png_byte>(source[x] >> 8);
            *out++ = static_cast<png_byte>(source[x]);
            if (alpha) *out++ = static_cast<png_byte>(source[x] >> 24);
        }
        lib().write_row(png, row);
    }
    lib().write_end(png, nullptr);
    return true;
}

// libpng's rows of R, G, B, A bytes as the backend's 0xAARRGGBB picture.
quorvel::backend::Image imageFromRgba(png_uint_32 width, png_uint_32 height,
                                      const std::vector<png_byte>& rgba) {
    quorvel::backend::Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.argb.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < image.argb.size(); ++i) {
        const png_byte* p = &rgba[4 * i];
        image.argb[i] =
            std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    return image;
}

bool writeFile(const std::string& path, const quorvel::backend::PixelView& pixels, bool alpha,
               std::string* error) {
    if (pixels.width <= 0 || pixels.height <= 0) return fail(error, "empty picture");
    if (pixels.pixels == nullptr || pixels.stride < pixels.width) return fail(error, "invalid pixel view");
    if (std::string why; loadPngLibrary(&why) == nullptr) return fail(error, why);

    // Written aside and renamed, so a reader polling for the file never sees half of it.
    const std::string partial = path + ".part";
    File file(std::fopen(partial.c_str(), "wb"));
    if (file.handle == nullptr) return fail(error, "cannot create " + partial + ": " + std::strerror(errno));

    Failure failure;
    WriteStructs structs;
    structs.png = lib().create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
    if (structs.png != nullptr) structs.info = lib().create_info_struct(structs.png);
    std::vector<png_byte> row(static_cast<std::size_t>(pixels.width) * (alpha ? 4 : 3));
    bool written = structs.info != nullptr &&
                   writeRows(structs.png, structs.info, file.handle, pixels, alpha, row.data());
    if (structs.info == nullptr) failure.message = "out of memory";
    if (!file.close() && written) {
        written = false;
        failure.message = std::string("write error: ") + std::strerror(errno);
    }
    if (written && std::rename(partial.c_str(), path.c_str()) != 0) {
        written = false;
        failure.message = "cannot rename to " + path + ": " + std::strerror(errno);
    }
    if (!written) {
        std::remove(partial.c_str());
        return fail(error, failure.message);
    }
    return true;
}

}  // namespace

bool writePng(const std::string& path, const quorvel::backend::PixelView& pixels, std::string* error) {
    return writeFile(path, pixels, false, error);
}

bool writePngWithAlpha(const std::string& path, const quorvel::backend::PixelView& pixels,
                       std::string* error) {
    return writeFile(path, pixels, true, error);
}

std::optional<quorvel::backend::Image> readPng(const std::string& path, std::string* error) {
    if (std::string why; loadPngLibrary(&why) == nullptr) {
        fail(error, why);
        return std::nullopt;
    }
    File file(std::fopen(path.c_str(), "rb"));
    if (file.handle == nullptr) {
        fail(error, "cannot open " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file.handle) != sizeof signature ||
        lib().sig_cmp(signature, 0, sizeof signature) != 0) {
        fail(error, path + " is not a PNG file");
        return std::nullopt;
    }

    Failure failure;
    ReadStructs structs;
    structs.png = lib().create_read_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
    if (structs.png != nullptr) structs.info = lib().create_info_struct(structs.png);
    if (structs.info == nullptr) {
        fail(error, "out of memory");
        return std::nullopt;
    }
    if (!readHeader(structs.png, structs.info, file.handle)) {
        fail(error, path + ": " + failure.message);
        return std::nullopt;
    }

    const png_uint_32 width = lib().get_image_width(structs.png, structs.info);
    const png_uint_32 height = lib().get_image_height(structs.png, structs.info);
    if (static_cast<long long>(width) * height > kMaxPixels) {
        fail(error, path + ": picture too large");
        return std::nullopt;
    }
    if (lib().get_rowbytes(structs.png, structs.info) != static_cast<std::size_t>(width) * 4) {
        fail(error, path + ": unsupported pixel layout");
        return std::nullopt;
    }

    std::vector<png_byte> rgba(static_cast<std::size_t>(width) * height * 4);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + std::size_t{y} * width * 4;
    if (!readRows(structs.png, rows.data())) {
        fail(error, path + ": " + failure.message);
        return std::nullopt;
    }

    return imageFromRgba(width, height, rgba);
}

}  // namespace quorvel::png

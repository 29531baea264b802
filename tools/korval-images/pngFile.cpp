// PNG reading and writing through libpng. libpng reports errors by longjmp: each
// function that calls setjmp keeps nothing with a destructor in its own frame
// (what must outlive a jump belongs to its caller), and no C++ frame lies between
// the setjmp and libpng.
#include "pngFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace korval {

namespace {

// A PNG file opens with an 8-byte signature.
constexpr size_t signatureSize = 8;

// libpng gets this through its error pointer. It lives in the caller of readRows and writeRows, so
// the message outlives the longjmp.
struct pngErrorState {
    std::jmp_buf jump;
    char message[256];
};

// Copies the message, cut to 255 bytes, and jumps back to the setjmp in readRows or writeRows. It
// never returns to libpng.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<pngErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    std::longjmp(state->jump, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Asks libpng for RGBA whatever the file holds.
void requestRgba(png_structp png) {
    // Expands palette, low-bit grey and tRNS transparency, cuts 16-bit samples to 8, turns grey
    // into RGB and adds an opaque alpha where none exists. Interlace handling lets png_read_image
    // undo the passes. These calls must fall between png_read_info and png_read_update_info.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
}

void readOffset(png_structp png, png_infop info, grgbaImage& image) {
    png_int_32 x = 0, y = 0;
    int unit = 0;
    // Only offsets in pixels count. With none, or another unit, left and top keep their 0
    // defaults.
    if (png_get_oFFs(png, info, &x, &y, &unit) && unit == PNG_OFFSET_PIXEL) {
        image.left = x;
        image.top = y;
    }
}

// Row y starts at y * width * 4 bytes. libpng wants non-const row pointers, hence the cast. When
// writing, the rows are only read.
void pointRows(std::vector<png_bytep>& rows, const grgbaImage& image) {
    rows.resize(size_t(image.height));
    auto* pixels = const_cast<uint8_t*>(image.pixels.data());
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = pixels + y * size_t(image.width) * 4;
}

bool readRows(png_structp png, png_infop info, std::FILE* file, int32_t maxSide, grgbaImage& image,
              std::vector<png_bytep>& rows, pngErrorState& state) {
    // setjmp gives 0 at first. When onError jumps here it gives 1, and the function returns false
    // with the message in state.
    if (setjmp(state.jump)) return false;
    png_init_io(png, file);
    // isPngSignature has already read the 8 signature bytes, so libpng is told not to expect them.
    png_set_sig_bytes(png, int(signatureSize));
    // These limits make png_read_info refuse larger sides before any pixel buffer is sized.
    png_set_user_limits(png, png_uint_32(maxSide), png_uint_32(maxSide));
    png_read_info(png, info);
    requestRgba(png);
    // Applies the requested transforms, so the width and height read next describe 8-bit RGBA,
    // matching width * height * 4 bytes.
    png_read_update_info(png, info);
    image.width = int32_t(png_get_image_width(png, info));
    image.height = int32_t(png_get_image_height(png, info));
    readOffset(png, info, image);
    image.pixels.resize(size_t(image.width) * size_t(image.height) * 4);
    pointRows(rows, image);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

bool writeRows(png_structp png, png_infop info, std::FILE* file, const grgbaImage& image,
               std::vector<png_bytep>& rows, pngErrorState& state) {
    if (setjmp(state.jump)) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // No offset chunk is written for 0, 0, and reading a file without one gives 0, 0, so the round
    // trip matches.
    if (image.left != 0 || image.top != 0) png_set_oFFs(png, info, image.left, image.top, PNG_OFFSET_PIXEL);
    png_write_info(png, info);
    pointRows(rows, image);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

bool isPngSignature(std::FILE* file) {
    png_byte signature[signatureSize];
    // A short file and a mismatching signature both count as not PNG.
    return std::fread(signature, 1, signatureSize, file) == signatureSize && png_sig_cmp(signature, 0, signatureSize) == 0;
}

}  // namespace

bool readPng(const std::string& path, int32_t maxSide, grgbaImage& image, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool done = false;
    if (!isPngSignature(file)) {
        error = "not a PNG file";
    } else {
        // state and rows live in this frame, outside the setjmp frame, as the longjmp rule
        // requires.
        pngErrorState state{};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        std::vector<png_bytep> rows;
        done = info && readRows(png, info, file, maxSide, image, rows, state);
        // A null info means creating the libpng structures failed, so there is no libpng message
        // to report.
        if (!done) error = info ? state.message : "out of memory";
        png_destroy_read_struct(&png, &info, nullptr);
    }
    std::fclose(file);
    return done;
}

bool writePng(const std::string& path, const grgbaImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "a PNG file cannot hold an empty image";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    pngErrorState state{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    bool done = info && writeRows(png, info, file, image, rows, state);
    if (!done) error = info ? state.message : "out of memory";
    png_destroy_write_struct(&png, &info);
    // Buffered data may first fail at close, so this counts only when libpng finished without
    // error.
    if (std::fclose(file) != 0 && done) {
        error = std::strerror(errno);
        done = false;
    }
    return done;
}

}  // namespace korval

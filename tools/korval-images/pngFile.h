// PNG files as korval-images reads and writes them: 8-bit RGBA pixels, and the
// image's origin carried in the PNG's offset chunk (oFFs, in pixels), so that an
// extracted image goes back into a library at the same place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korval {

struct grgbaImage {
    int32_t width = 0, height = 0;
    // Where the top-left pixel lies from the origin point: the image rectangle's
    // left and top (the PNG offset; 0, 0 when the file has none).
    int32_t left = 0, top = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel: red, green, blue, alpha
};

// Any PNG (palette, grey, 16-bit, interlaced) comes back as RGBA. Sides above
// maxSide are refused before the pixels are allocated. False with error set.
bool readPng(const std::string& path, int32_t maxSide, grgbaImage& image, std::string& error);
bool writePng(const std::string& path, const grgbaImage& image, std::string& error);

}  // namespace korval

// gdecodedImage: the colour bitmap and its mask, kept in step pixel by pixel.
#include "net/decodedImage.h"

#include <cstring>

#include "net/imagePalette.h"

namespace korval {

gdecodedImage::gdecodedImage(int32_t width, int32_t height) {
    // The sides are checked before any storage is sized, so the strides and buffer sizes stay
    // small.
    if (width < 0 || height < 0 || width > maximumSide || height > maximumSide) {
        throw "size out of range in gdecodedImage::gdecodedImage()";
    }
    width_ = width;
    height_ = height;
    // Zero-filled colour rows give every pixel index 0, which is what transparent pixels hold.
    colour_.assign(size_t(colourStride()) * uint32_t(height), 0);
    mask_.assign(size_t(maskStride()) * uint32_t(height), 0);
    if (width == 0) return;
    // Every pixel's bit set; the padding bits after them stay 0.
    const uint32_t fullBytes = uint32_t(width) / 8;
    // This keeps the leftmost width % 8 bits. For width 21: fullBytes 2, and 0xFF00 >> 5 = 0x7F8,
    // truncated to 0xF8, marks 5 pixels.
    const uint8_t lastByte = uint8_t(0xFF00u >> (width % 8));
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = mask_.data() + size_t(maskStride()) * uint32_t(y);
        std::memset(row, 0xFF, fullBytes);
        if (width % 8) row[fullBytes] = lastByte;
    }
}

uint8_t gdecodedImage::pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw "pixel out of range in gdecodedImage::pixel()";
    // A masked pixel reads as transparent, not as the 0 stored in its colour byte.
    if (isMasked(x, y)) return transparent;
    return colour_[size_t(colourStride()) * uint32_t(y) + uint32_t(x)];
}

void gdecodedImage::setPixels(int32_t x, int32_t y, int32_t count, uint8_t value) {
    // count > width_ - x also rejects an x past the row, unless count is 0 and x equals width_.
    if (x < 0 || y < 0 || count < 0 || y >= height_ || count > width_ - x) {
        throw "pixel out of range in gdecodedImage::setPixels()";
    }
    if (value >= paletteSize && value != transparent) throw "invalid value in gdecodedImage::setPixels()";
    if (count == 0) return;
    // Transparent pixels store index 0, as the colour bitmap's rule requires.
    uint8_t index = value == transparent ? 0 : value;
    std::memset(colour_.data() + size_t(colourStride()) * uint32_t(y) + uint32_t(x), index, size_t(count));
    for (int32_t i = x; i < x + count; ++i) setMask(i, y, value == transparent);
}

bool gdecodedImage::isMasked(int32_t x, int32_t y) const {
    uint8_t byte = mask_[size_t(maskStride()) * uint32_t(y) + uint32_t(x) / 8];
    // Bit 7 is the leftmost pixel. For x = 11, x % 8 = 3 selects 0x10 in the row's byte 1.
    return byte & (0x80u >> (x % 8));
}

void gdecodedImage::setMask(int32_t x, int32_t y, bool transparentPixel) {
    uint8_t& byte = mask_[size_t(maskStride()) * uint32_t(y) + uint32_t(x) / 8];
    const uint8_t bit = uint8_t(0x80u >> (x % 8));
    byte = transparentPixel ? byte | bit : byte & ~bit;
}

}  // namespace korval

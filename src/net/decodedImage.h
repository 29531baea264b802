// gdecodedImage: an image ready to draw. A top-down colour bitmap of palette
// indexes, 8 bits a pixel, rows padded to a multiple of 4 bytes; and a 1-bit mask,
// bit 7 of each byte first, 1 for a transparent pixel, rows padded to a multiple
// of 16 pixels. Transparent pixels hold index 0; padding is 0 in both bitmaps.
#pragma once

#include <cstdint>
#include <vector>

namespace korval {

class gdecodedImage {
public:
    // The pixel value of a transparent pixel, as the run encoding writes it.
    static constexpr uint8_t transparent = 255;
    // The largest width or height an image header can give (signed 16 bits).
    static constexpr int32_t maximumSide = 32767;

    gdecodedImage() = default;  // 0 x 0: draws nothing
    // Every pixel transparent. Throws "size out of range in gdecodedImage::gdecodedImage()"
    // for a side below 0 or above maximumSide.
    gdecodedImage(int32_t width, int32_t height);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    uint32_t colourStride() const { return (uint32_t(width_) + 3) & ~3u; }
    uint32_t maskStride() const { return (uint32_t(width_) + 15) / 16 * 2; }
    const std::vector<uint8_t>& colourBits() const { return colour_; }
    const std::vector<uint8_t>& maskBits() const { return mask_; }

    // A palette index, or transparent.
    uint8_t pixel(int32_t x, int32_t y) const;
    // count pixels from (x, y) rightwards take value (a palette index or
    // transparent). Throws "pixel out of range in gdecodedImage::setPixels()" for
    // pixels outside the row and "invalid value in gdecodedImage::setPixels()".
    void setPixels(int32_t x, int32_t y, int32_t count, uint8_t value);
    void setPixel(int32_t x, int32_t y, uint8_t value) { setPixels(x, y, 1, value); }

private:
    bool isMasked(int32_t x, int32_t y) const;
    void setMask(int32_t x, int32_t y, bool transparentPixel);

    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> colour_;
    std::vector<uint8_t> mask_;
};

}  // namespace korval

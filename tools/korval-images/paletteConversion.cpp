// Palette conversions of korval-images.
#include "paletteConversion.h"

#include "net/imagePalette.h"

namespace korval {

// Pixels are read in row order, four bytes each. The pointer moves in the loop header, so skipped
// pixels still advance it. Any alpha above 0 maps to the nearest palette entry, and the alpha
// value is otherwise ignored.
gdecodedImage paletteImageOf(const grgbaImage& image) {
    gdecodedImage picture(image.width, image.height);
    const uint8_t* pixel = image.pixels.data();
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x, pixel += 4) {
            if (pixel[3] == 0) continue;  // already transparent
            picture.setPixel(x, y, nearestPaletteIndex(pixel[0], pixel[1], pixel[2]));
        }
    }
    return picture;
}

grgbaImage rgbaImageOf(const gdecodedImage& picture, int32_t left, int32_t top) {
    grgbaImage image;
    image.width = picture.width();
    image.height = picture.height();
    image.left = left;
    image.top = top;
    // The zero fill means each skipped transparent pixel stays 0, 0, 0, 0.
    image.pixels.assign(size_t(image.width) * size_t(image.height) * 4, 0);
    uint8_t* pixel = image.pixels.data();
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x, pixel += 4) {
            // Every value other than transparent is taken as a palette index and made fully
            // opaque.
            const uint8_t value = picture.pixel(x, y);
            if (value == gdecodedImage::transparent) continue;
            gpaletteColour colour = paletteColour(value);
            pixel[0] = colour.red;
            pixel[1] = colour.green;
            pixel[2] = colour.blue;
            pixel[3] = 0xFF;
        }
    }
    return image;
}

}  // namespace korval

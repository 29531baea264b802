// Decoded library pictures to ARGB images.
#include "app/screenImages.h"

#include "net/bitmapHashtable.h"
#include "net/decodedImage.h"
#include "net/imagePalette.h"

namespace korval {

// An empty picture gives a null QImage, which the painter draws as nothing.
QImage pictureImage(const gdecodedImage& picture) {
    if (picture.isEmpty()) return {};
    // Premultiplied storage needs no conversion here: opaque qRgb pixels have alpha 255, and the
    // transparent pixel is all zeros either way.
    QImage image(picture.width(), picture.height(), QImage::Format_ARGB32_Premultiplied);
    for (int32_t y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < picture.width(); ++x) {
            const uint8_t index = picture.pixel(x, y);
            // A palette index past the palette has no colour, so that pixel is left fully
            // transparent; every other pixel is opaque.
            if (index >= paletteSize) {
                row[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            const gpaletteColour colour = paletteColour(index);
            row[x] = qRgb(colour.red, colour.green, colour.blue);
        }
    }
    return image;
}

QImage libraryImage(gbitmapHashtable& images, gbitmap& image) { return pictureImage(images.picture(image)); }

}  // namespace korval

// The built-in default image, drawn as text: one character a pixel.
#include "net/defaultImage.h"

#include <cstring>

namespace korval {

namespace {

// ' ' transparent, 'k' outline 333333, 'w' page FFFFFF, 'g' fold CCCCCC,
// 's' shadow 999999, 'r' cross FF0000.
constexpr const char* picture[builtInImageHeight] = {
    "                        ",
    "  kkkkkkkkkkkkkk        ",
    "  kwwwwwwwwwwwwkk       ",
    "  kwwwwwwwwwwwwkgk      ",
    "  kwwwwwwwwwwwwkggk     ",
    "  kwwwwwwwwwwwwkgggk    ",
    "  kwwwwwwwwwwwwkggggk   ",
    "  kwwwwwwwwwwwwkkkkkkk  ",
    "  kwwwwwwwwwwwwwwwwwwks ",
    "  kwwwwwwwwwwwwwwwwwwks ",
    "  kwwwrrwwwwwwwwrrwwwks ",
    "  kwwwwrrwwwwwwrrwwwwks ",
    "  kwwwwwrrwwwwrrwwwwwks ",
    "  kwwwwwwrrwwrrwwwwwwks ",
    "  kwwwwwwwrrrrwwwwwwwks ",
    "  kwwwwwwwwrrwwwwwwwwks ",
    "  kwwwwwwwrrrrwwwwwwwks ",
    "  kwwwwwwrrwwrrwwwwwwks ",
    "  kwwwwwrrwwwwrrwwwwwks ",
    "  kwwwwrrwwwwwwrrwwwwks ",
    "  kwwwrrwwwwwwwwrrwwwks ",
    "  kwwwwwwwwwwwwwwwwwwks ",
    "  kwwwwwwwwwwwwwwwwwwks ",
    "  kkkkkkkkkkkkkkkkkkkks ",
    "   ssssssssssssssssssss ",
};

// The letters map to the palette indexes given here. A blank, or any letter not listed, is
// transparent.
uint8_t valueOf(char c) {
    switch (c) {
        case 'k': return 1;
        case 'w': return 5;
        case 'g': return 4;
        case 's': return 3;
        case 'r': return 34;
        default: return gdecodedImage::transparent;
    }
}

gdecodedImage drawPicture() {
    // The image starts fully transparent, so blanks only confirm that.
    gdecodedImage image(builtInImageWidth, builtInImageHeight);
    for (int32_t y = 0; y < builtInImageHeight; ++y) {
        // A short row would make the inner loop read past that row's terminator, and a long one
        // would be cut silently; both throw instead.
        if (std::strlen(picture[y]) != size_t(builtInImageWidth)) throw "row of the wrong width in builtInDefaultPicture()";
        for (int32_t x = 0; x < builtInImageWidth; ++x) image.setPixel(x, y, valueOf(picture[y][x]));
    }
    return image;
}

}  // namespace

const gdecodedImage& builtInDefaultPicture() {
    // This is built once, on the first call, and the language makes that first initialisation
    // thread-safe. If drawPicture throws, the next call tries again.
    static const gdecodedImage image = drawPicture();
    return image;
}

}  // namespace korval

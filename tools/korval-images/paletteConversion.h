// Between PNG pixels and image library pictures: colours go to the nearest entry
// of the 216-colour palette, fully transparent pixels stay transparent (any other
// alpha counts as opaque), and back.
#pragma once

#include "net/decodedImage.h"
#include "pngFile.h"

namespace korval {

// image's sides must be within gdecodedImage::maximumSide.
gdecodedImage paletteImageOf(const grgbaImage& image);
// Transparent pixels come back as black with alpha 0.
grgbaImage rgbaImageOf(const gdecodedImage& picture, int32_t left, int32_t top);

}  // namespace korval

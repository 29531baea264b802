// The built-in default image: a 24 x 25 "missing picture" glyph (a page with a
// folded corner, crossed out in red), drawn when no library is configured, when
// the library is unusable, and in place of images a screen names but lacks.
#pragma once

#include "net/decodedImage.h"

namespace korval {

inline constexpr int32_t builtInImageWidth = 24;
inline constexpr int32_t builtInImageHeight = 25;

const gdecodedImage& builtInDefaultPicture();

}  // namespace korval

// The palette of images and screens: 216 colours whose red, green and blue each
// take one of six levels (00 33 66 99 CC FF), in the program's fixed index order.
// Image pixels are indexes into it; any other colour is shown as its nearest entry.
#pragma once

#include <cstdint>

namespace korval {

inline constexpr int paletteSize = 216;

struct gpaletteColour {
    uint8_t red, green, blue;

    bool operator==(const gpaletteColour&) const = default;
};

// Throws "index out of range in paletteColour()" for an index of 216 or more.
gpaletteColour paletteColour(uint8_t index);
// The entry nearest to the colour (the cube's nearest level of each component,
// which is also the nearest entry by distance).
uint8_t nearestPaletteIndex(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace korval

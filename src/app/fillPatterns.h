// The fill patterns of screens: 22 two-colour patterns (FILL_STYLE PATTERN n, fg,
// bg) and 5 fixed pattern brushes (FILL_STYLE COLOR PATTERN n), each an 8 x 8 tile
// repeated from the screen's origin, as the hatch and pattern brushes of the
// station files' home system drew them.
#pragma once

#include <QBrush>
#include <QColor>

namespace korval {

inline constexpr int twoColourPatternCount = 22;
inline constexpr int fixedPatternCount = 5;

// The tile in its two colours; index 0 to 21 (the loader checked it).
QBrush twoColourPattern(int index, const QColor& foreground, const QColor& background);
// The fixed brush; index 0 to 4.
QBrush fixedPattern(int index);
// Whether the pixel (x, y) of the tile of a two-colour pattern takes the foreground.
bool patternBitSet(int index, int x, int y);

}  // namespace korval

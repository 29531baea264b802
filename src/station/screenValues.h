// The value forms of screen declarations: rectangles, colours, line, fill and
// text styles. Each whole-value reader answers accepted or badValue; the colour
// field reader is also used inside the styles.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/gstr.h"
#include "net/bitmap.h"
#include "stationfile/declarationValues.h"
#include "stationfile/keywordReceiver.h"
#include "stationfile/valueFields.h"

namespace korval {

// A coordinate that was not given.
inline constexpr int32_t unsetCoordinate = 0x7FFFFFFF;

struct gcolour {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const gcolour&) const = default;
};

// Pen kinds 1 SOLID .. 5 BREAK LINE.
struct glineStyle {
    int32_t pen = 1;
    int32_t width = 1;
    gcolour colour;
};

enum class gfillKind { empty, solid, fixedBrush, pattern };

struct gfillStyle {
    gfillKind kind = gfillKind::empty;
    int32_t pattern = 0;  // 0..4 for a fixed brush, 0..21 for a two-colour pattern
    gcolour foreground, background;  // solid fill: foreground only
};

struct gtextStyle {
    int32_t font = 0;       // index in the font table
    int32_t weight = 0;     // NORMAL 0, BOLD 1, ITALIC 2, BOLD ITALIC 3
    int32_t size = 0;       // above 6
    int32_t alignment = 0;  // LEFT 0, CENTER 1, RIGHT 2
    gcolour colour;
};

// "RR-GG-BB" in hexadecimal digits of either case, possibly followed by more fields.
gfieldResult colourField(const gstr& value, uint32_t& position, gcolour& out);

// left, top, right, bottom as written.
greceiveResult rectangleValue(const gstr& value, grectangle& out);
// The same with left <= right and top <= bottom.
greceiveResult normalisedRectangleValue(const gstr& value, grectangle& out);
// count signed integers, exactly.
greceiveResult integersValue(const gstr& value, int32_t* out, int count);
greceiveResult colourValue(const gstr& value, gcolour& out);
greceiveResult lineStyleValue(const gstr& value, glineStyle& out);
greceiveResult fillStyleValue(const gstr& value, gfillStyle& out);
greceiveResult textStyleValue(const gstr& value, gtextStyle& out);

}  // namespace korval

namespace korval {

// A whole-value form read once into out.
template <class T>
greceiveResult formOnce(const gstr& value, std::optional<T>& out, greceiveResult (*form)(const gstr&, T&)) {
    return valueOnce(out, [&](T& read) { return form(value, read); });
}

}  // namespace korval

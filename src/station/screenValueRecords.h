// The value forms of screens on a stream, for the screen records that carry a
// station's screens to remote computers: colours, line, fill and text styles, flags
// and optional values. Every reader takes only what the form's keyword takes in a
// station file and throws fsocketBadData for anything else.
#pragma once

#include <cstdint>
#include <optional>

#include "net/byteStream.h"
#include "station/screenValues.h"

namespace korval {

// One byte that must be 0 or 1 (written by writeFlag).
bool readFlagStrictly(fbyteStream& stream);
// One byte within [lowest, highest].
uint8_t readByteWithin(fbyteStream& stream, uint8_t lowest, uint8_t highest);

void writeInteger(fbyteStream& stream, const int32_t& value);
int32_t readInteger(fbyteStream& stream);
void writeReal(fbyteStream& stream, const double& value);
double readReal(fbyteStream& stream);
// Left, top, right, bottom.
void writeRectangle(fbyteStream& stream, const grectangle& rectangle);
grectangle readRectangle(fbyteStream& stream);

// Red, green, blue: three bytes.
void writeColour(fbyteStream& stream, const gcolour& colour);
gcolour readColour(fbyteStream& stream);
// Pen byte, width long, colour.
void writeLineStyle(fbyteStream& stream, const glineStyle& style);
glineStyle readLineStyle(fbyteStream& stream);
// Kind byte; then the colour (solid), the brush byte (fixed brush), or the pattern
// byte and both colours (pattern).
void writeFillStyle(fbyteStream& stream, const gfillStyle& style);
gfillStyle readFillStyle(fbyteStream& stream);
// Font byte, weight byte, size long, alignment byte, colour.
void writeTextStyle(fbyteStream& stream, const gtextStyle& style);
gtextStyle readTextStyle(fbyteStream& stream);

// A flag, then the value when there is one.
template <class T>
void writeOptional(fbyteStream& stream, const std::optional<T>& value, void (*write)(fbyteStream&, const T&)) {
    writeFlag(stream, value.has_value());
    if (value) write(stream, *value);
}

template <class T>
std::optional<T> readOptional(fbyteStream& stream, T (*read)(fbyteStream&)) {
    if (!readFlagStrictly(stream)) return std::nullopt;
    return read(stream);
}

}  // namespace korval

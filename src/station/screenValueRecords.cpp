// The value forms of screens on a stream; the ranges are those of screenValues.cpp.
#include "station/screenValueRecords.h"

#include "station/fontTable.h"

namespace korval {

namespace {

// The pen kinds, fill kinds, fixed brushes, patterns, weights and alignments
// that the station file's keywords give.
constexpr uint8_t lastPen = 5;
// lastFillKind follows gfillKind, so a kind added at the end widens the reader's range; the other
// bounds match the ranges the station-file readers in screenValues.cpp accept.
constexpr uint8_t lastFillKind = uint8_t(gfillKind::pattern);
constexpr uint8_t lastBrush = 4;
constexpr uint8_t lastPattern = 21;
constexpr uint8_t lastWeight = 3;
constexpr uint8_t lastAlignment = 2;
// Seven is the first size textStyleValue accepts, since it rejects any size of 6 or less.
constexpr int32_t smallestTextSize = 7;

}  // namespace

// Any byte other than 0 or 1 throws fsocketBadData through readByteWithin instead of being read as
// true.
bool readFlagStrictly(fbyteStream& stream) { return readByteWithin(stream, 0, 1) == 1; }

uint8_t readByteWithin(fbyteStream& stream, uint8_t lowest, uint8_t highest) {
    const uint8_t value = readByte(stream);
    if (value < lowest || value > highest) throw fsocketBadData;
    return value;
}

// The long carries the two's-complement bits, so readInteger gives negatives back: -1 goes out as
// 0xFFFFFFFF and comes back as -1.
void writeInteger(fbyteStream& stream, const int32_t& value) { writeLong(stream, uint32_t(value)); }

int32_t readInteger(fbyteStream& stream) { return int32_t(readLong(stream)); }

void writeReal(fbyteStream& stream, const double& value) { writeDouble(stream, value); }

double readReal(fbyteStream& stream) { return readDouble(stream); }

void writeRectangle(fbyteStream& stream, const grectangle& rectangle) {
    for (int32_t side : {rectangle.left, rectangle.top, rectangle.right, rectangle.bottom}) writeInteger(stream, side);
}

// The sides are not checked, so a rectangle with left above right is read as it was sent.
grectangle readRectangle(fbyteStream& stream) {
    grectangle rectangle;
    rectangle.left = readInteger(stream);
    rectangle.top = readInteger(stream);
    rectangle.right = readInteger(stream);
    rectangle.bottom = readInteger(stream);
    return rectangle;
}

void writeColour(fbyteStream& stream, const gcolour& colour) {
    const uint8_t bytes[3] = {colour.red, colour.green, colour.blue};
    stream.write(bytes, 3);
}

// Every byte value is a valid channel, so a colour needs no range check.
gcolour readColour(fbyteStream& stream) {
    uint8_t bytes[3];
    stream.read(bytes, 3);
    return {bytes[0], bytes[1], bytes[2]};
}

void writeLineStyle(fbyteStream& stream, const glineStyle& style) {
    writeByte(stream, uint8_t(style.pen));
    writeInteger(stream, style.width);
    writeColour(stream, style.colour);
}

glineStyle readLineStyle(fbyteStream& stream) {
    glineStyle style;
    // Pens are 1-based (lineStyleValue stores 1 plus the keyword's index), so 0 is rejected along
    // with anything above lastPen.
    style.pen = readByteWithin(stream, 1, lastPen);
    style.width = readInteger(stream);
    if (style.width < 1) throw fsocketBadData;
    style.colour = readColour(stream);
    return style;
}

void writeFillStyle(fbyteStream& stream, const gfillStyle& style) {
    writeByte(stream, uint8_t(style.kind));
    switch (style.kind) {
        case gfillKind::empty: return;
        case gfillKind::solid: writeColour(stream, style.foreground); return;
        case gfillKind::fixedBrush: writeByte(stream, uint8_t(style.pattern)); return;
        case gfillKind::pattern:
            writeByte(stream, uint8_t(style.pattern));
            writeColour(stream, style.foreground);
            writeColour(stream, style.background);
            return;
    }
}

gfillStyle readFillStyle(fbyteStream& stream) {
    gfillStyle style;
    // The kind is checked before the switch, so the switch sees only the four kinds and reads
    // exactly the bytes writeFillStyle wrote for that kind.
    style.kind = gfillKind(readByteWithin(stream, 0, lastFillKind));
    switch (style.kind) {
        case gfillKind::empty: break;
        case gfillKind::solid: style.foreground = readColour(stream); break;
        // A fixed brush uses the same pattern field but only 0..lastBrush is accepted, while a
        // two-colour pattern allows 0..lastPattern.
        case gfillKind::fixedBrush: style.pattern = readByteWithin(stream, 0, lastBrush); break;
        case gfillKind::pattern:
            style.pattern = readByteWithin(stream, 0, lastPattern);
            style.foreground = readColour(stream);
            style.background = readColour(stream);
            break;
    }
    return style;
}

void writeTextStyle(fbyteStream& stream, const gtextStyle& style) {
    writeByte(stream, uint8_t(style.font));
    writeByte(stream, uint8_t(style.weight));
    writeInteger(stream, style.size);
    writeByte(stream, uint8_t(style.alignment));
    writeColour(stream, style.colour);
}

gtextStyle readTextStyle(fbyteStream& stream) {
    gtextStyle style;
    // The font byte must index the font table, from 0 to fontCount - 1.
    style.font = readByteWithin(stream, 0, fontCount - 1);
    style.weight = readByteWithin(stream, 0, lastWeight);
    style.size = readInteger(stream);
    if (style.size < smallestTextSize) throw fsocketBadData;
    // Fields are read in writeTextStyle's order; if only one side were reordered, each later field
    // would land in the wrong member.
    style.alignment = readByteWithin(stream, 0, lastAlignment);
    style.colour = readColour(stream);
    return style;
}

}  // namespace korval

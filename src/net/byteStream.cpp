// The stream encoding primitives.
#include "net/byteStream.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <cstring>

namespace korval {

namespace {

constexpr uint32_t nullStringHeader = 0xFFFFFFFFu;
constexpr uint32_t doubleWidth = 23;

}  // namespace

void writeByte(fbyteStream& stream, uint8_t value) { stream.write(&value, 1); }

uint8_t readByte(fbyteStream& stream) {
    uint8_t value = 0;
    stream.read(&value, 1);
    return value;
}

void writeFlag(fbyteStream& stream, const bool& flag) { writeByte(stream, flag ? 1 : 0); }

bool readFlag(fbyteStream& stream) { return readByte(stream) != 0; }

void writeLong(fbyteStream& stream, uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    stream.write(bytes, 4);
}

uint32_t readLong(fbyteStream& stream) {
    uint8_t bytes[4];
    stream.read(bytes, 4);
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

void writeDouble(fbyteStream& stream, double value) {
    // to_chars is printf's %.15e without the locale: sign added, blanks padded here.
    char text[doubleWidth + 16];
    std::memset(text, ' ', sizeof text);
    char* start = text;
    if (!std::signbit(value)) *start++ = '+';
    // The buffer always fits a double: the longest is "-1.234567890123456e-308".
    std::to_chars(start, text + sizeof text, value, std::chars_format::scientific, 15);
    stream.write(text, doubleWidth);
}

double readDouble(fbyteStream& stream) {
    char text[doubleWidth + 1];
    stream.read(text, doubleWidth);
    text[doubleWidth] = '\0';
    // The C library's reading in the C locale: out of range gives +-HUGE_VAL, and
    // text that is no number reads as 0.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text, nullptr, cLocale);
}

void writeString(fbyteStream& stream, const gstr& text) {
    if (text.isNull()) {
        writeLong(stream, nullStringHeader);
        return;
    }
    const uint32_t length = text.length() & 0xFFFFu;
    writeLong(stream, (length ^ 0x5555u) << 16 | length);
    stream.write(text.c_str(), length);
}

gstr readString(fbyteStream& stream, gstringCheck check) {
    const uint32_t header = readLong(stream);
    if (header == nullStringHeader) return {};
    const uint32_t length = header & 0xFFFFu;
    if ((header >> 16 ^ 0x5555u) != length) {
        if (check == gstringCheck::strict) throw fsocketBadData;
        return {};
    }
    gstr text;
    text.setLength(length);
    stream.read(text.data(), length);
    return text;
}

}  // namespace korval

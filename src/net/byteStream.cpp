// The stream encoding primitives.
#include "net/byteStream.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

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
    char text[doubleWidth];
    stream.read(text, doubleWidth);
    std::string_view field(text, doubleWidth);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\0')) field.remove_suffix(1);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    double value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;  // text that is no number reads as 0, as the C library would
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

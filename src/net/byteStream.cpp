// The stream encoding primitives.
#include "net/byteStream.h"

#include <locale.h>
#include <stdlib.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace korval {

namespace {

constexpr uint32_t nullStringHeader = 0xFFFFFFFFu;
constexpr uint32_t doubleWidth = 23;

// An integral magnitude below 10^16 (limits and set points mostly are) is its own
// 16 digits: written as %.15e writes it, without the library's general case. Only
// its significant digits are divided out; the trailing zeros are copied.
bool writeIntegral(double magnitude, char* text) {
    if (!(magnitude < 1e16)) return false;
    uint64_t digits = uint64_t(magnitude);
    if (double(digits) != magnitude) return false;
    int exponent = 0;
    if (digits != 0) {
        for (; digits % 10 == 0; digits /= 10) ++exponent;
    }
    int count = 1;
    for (uint64_t rest = digits / 10; rest != 0; rest /= 10) ++count;
    char mantissa[16];
    std::memset(mantissa, '0', sizeof mantissa);
    for (int at = count - 1; at >= 0; --at, digits /= 10) mantissa[at] = char('0' + digits % 10);
    exponent += count - 1;
    *text++ = mantissa[0];
    *text++ = '.';
    std::memcpy(text, mantissa + 1, 15);
    text += 15;
    *text++ = 'e';
    *text++ = '+';
    *text++ = char('0' + exponent / 10);
    *text = char('0' + exponent % 10);
    return true;
}

// Eight characters as a number, or false when one is not a digit; eight at once
// in a 64-bit word (the machines this runs on are little-endian).
bool eightDigits(const char* text, uint64_t& value) {
    static_assert(std::endian::native == std::endian::little);
    uint64_t word;
    std::memcpy(&word, text, 8);
    if (((word & 0xF0F0F0F0F0F0F0F0u) | (((word + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) !=
        0x3333333333333333u) {
        return false;
    }
    word = (word & 0x0F0F0F0F0F0F0F0Fu) * 2561 >> 8;
    word = (word & 0x00FF00FF00FF00FFu) * 6553601 >> 16;
    value = (word & 0x0000FFFF0000FFFFu) * 42949672960001u >> 32;
    return true;
}

// What writeDouble sends, "+d.ddddddddddddddde+XX" padded with blanks, read
// without the C library when the 16 digits and the power of ten are each exact in
// a double: one division or multiplication then rounds as the C library does.
bool readWrittenForm(const char (&text)[doubleWidth + 1], double& value) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if ((text[0] != '+' && text[0] != '-') || !digit(text[1]) || text[2] != '.' || text[18] != 'e' ||
        (text[19] != '+' && text[19] != '-')) {
        return false;
    }
    // text[3..17] are the 15 decimals: [3, 11) and then [10, 18) with its first,
    // already counted, digit read as a zero.
    char last[8];
    std::memcpy(last, text + 10, 8);
    last[0] = '0';
    uint64_t high = 0, low = 0;
    if (!eightDigits(text + 3, high) || !eightDigits(last, low)) return false;
    const uint64_t digits = uint64_t(text[1] - '0') * 1000000000000000u + high * 10000000u + low;
    int exponent = 0, at = 20;
    for (; at < int(doubleWidth) && digit(text[at]); ++at) exponent = exponent * 10 + (text[at] - '0');
    if (at == 20 || at > 23) return false;
    for (; at < int(doubleWidth); ++at) {
        if (text[at] != ' ') return false;
    }
    static constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const int power = (text[19] == '-' ? -exponent : exponent) - 15;
    if (digits > (uint64_t(1) << 53) || power < -22 || power > 22) return false;
    const double magnitude = power < 0 ? double(digits) / exactPowers[-power] : double(digits) * exactPowers[power];
    value = text[0] == '-' ? -magnitude : magnitude;
    return true;
}

}  // namespace

void writeDouble(fbyteStream& stream, double value) {
    // to_chars is printf's %.15e without the locale: the sign and blanks are added here.
    char text[doubleWidth + 16];
    std::memset(text, ' ', sizeof text);
    text[0] = std::signbit(value) ? '-' : '+';
    const double magnitude = std::fabs(value);
    // The buffer always fits a double: the longest is "-1.234567890123456e-308".
    if (!writeIntegral(magnitude, text + 1)) {
        std::to_chars(text + 1, text + sizeof text, magnitude, std::chars_format::scientific, 15);
    }
    stream.write(text, doubleWidth);
}

double readDouble(fbyteStream& stream) {
    char text[doubleWidth + 1];
    stream.read(text, doubleWidth);
    text[doubleWidth] = '\0';
    double value = 0;
    if (readWrittenForm(text, value)) return value;
    // The C library's reading in the C locale is the rule: out of range gives
    // +-HUGE_VAL, and text that is no number reads as 0.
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

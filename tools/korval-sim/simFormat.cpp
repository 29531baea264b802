// Value formats of the simulator's messages.
#include "simFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace korval {

namespace {

// Clamping to ±9.2e18 first turns infinities and huge values into the clamp, and NaN becomes 0;
// llround then rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3.
int64_t roundedInteger(double value) {
    constexpr double limit = 9.2e18;  // inside int64's range, so the conversion is defined
    if (std::isnan(value)) return 0;
    return static_cast<int64_t>(std::llround(std::fmax(-limit, std::fmin(limit, value))));
}

bool isIntegerConversion(char conversion) {
    return conversion == 'd' || conversion == 'i' || conversion == 'u' || conversion == 'x' || conversion == 'X' ||
           conversion == 'o';
}

void appendPrintf(std::string& out, double value, const std::string& conversion) {
    char text[512];
    int length = 0;
    char last = conversion.back();
    if (isIntegerConversion(last)) {
        // The ll length is put before the conversion so that the rounded long long matches it,
        // e.g. "%05d" becomes "%05lld"; other conversions take the double as it is.
        std::string withLength = conversion.substr(0, conversion.size() - 1) + "ll" + last;
        long long integer = roundedInteger(value);
        length = std::snprintf(text, sizeof text, withLength.c_str(), integer);
    } else {
        length = std::snprintf(text, sizeof text, conversion.c_str(), value);
    }
    // snprintf answers the untruncated length, so the copy is capped at the 511 bytes actually
    // written; a negative or zero length appends nothing.
    if (length > 0) out.append(text, std::min<size_t>(static_cast<size_t>(length), sizeof text - 1));
}

// Fills from the last byte back, two digits a byte: 1234 in width 2 gives 0x12 0x34, and digits
// beyond 2 × width are dropped.
void appendBcd(std::string& out, double value, int width) {
    uint64_t number = value > 0 ? static_cast<uint64_t>(roundedInteger(value)) : 0;
    std::string bytes(static_cast<size_t>(width), '\0');
    for (int i = width - 1; i >= 0; --i) {
        int low = static_cast<int>(number % 10);
        int high = static_cast<int>(number / 10 % 10);
        bytes[static_cast<size_t>(i)] = static_cast<char>(high << 4 | low);
        number /= 100;
    }
    out += bytes;
}

// The value keeps its two's complement, so -1 in be16 gives 0xFF 0xFF; 300 in be16 gives 0x01 0x2C
// and in le16 0x2C 0x01.
void appendBinary(std::string& out, double value, int width, simByteOrder order) {
    uint64_t word = static_cast<uint64_t>(roundedInteger(value));
    for (int i = 0; i < width; ++i) {
        int shift = order == simByteOrder::bigEndian ? 8 * (width - 1 - i) : 8 * i;
        out += static_cast<char>(word >> shift & 0xFF);
    }
}

}  // namespace

void appendFormatted(std::string& out, double value, const simFormat& format) {
    switch (format.kind) {
    case simFormatKind::printf: return appendPrintf(out, value, format.conversion);
    case simFormatKind::bcd: return appendBcd(out, value, format.width);
    case simFormatKind::binary: return appendBinary(out, value, format.width, format.order);
    }
}

}  // namespace korval

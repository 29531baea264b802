// Classification of numbers, the 33-bit reduction and the whole-number readings.
#include "scl/sclValue.h"

#include <cmath>

namespace korval {

namespace {

constexpr double lowestInteger = -2147483648.0;
constexpr double highestUnsigned = 4294967295.0;
constexpr double twoTo33 = 8589934592.0;

uint32_t classifyWhole(double r) {
    constexpr uint32_t N = sclValue::NUMBER, I = sclValue::INTEGER, U = sclValue::UNSIGNED,
                       P = sclValue::POSITIVE, B = sclValue::BYTE;
    if (r < -128) return N | I;
    if (r < 0) return N | I | B;
    if (r == 0) return N | I | U | B;
    if (r <= 255) return N | I | U | P | B;
    if (r <= 2147483647.0) return N | I | U | P;
    return N | U | P;
}

}  // namespace

double sclValue::reduce(double x) {
    // Whole numbers of up to 33 bits are their own reduction: the common case of
    // counters and subscripts skips the split.
    if (std::fabs(x) < twoTo33) {
        const auto whole = static_cast<int64_t>(x);
        if (static_cast<double>(whole) == x) return x;
    }
    int exponent = 0;
    const double mantissa = std::frexp(x, &exponent);
    return std::ldexp(std::floor(mantissa * twoTo33 + 0.5), exponent - 33);
}

uint32_t sclValue::classify(double x) {
    if (std::isinf(x) || std::isnan(x)) return NUMBER;
    const double r = reduce(x);
    if (r < lowestInteger || r > highestUnsigned || r != std::floor(r)) return NUMBER;
    return classifyWhole(r);
}

int32_t sclValue::checkError(uint32_t mask) {
    if (mask & STRING) return 71;
    if (mask & NUMBER) return 60;
    if (mask & BOOLEAN) return 5;
    if (mask & INTEGER) return 35;
    if (mask & UNSIGNED) return 83;
    if (mask & POSITIVE) return 65;
    if (mask & BYTE) return 7;
    return 29;
}

int32_t sclValue::integerValue() const { return static_cast<int32_t>(std::floor(number_ + 0.5)); }

uint32_t sclValue::unsignedValue() const { return static_cast<uint32_t>(std::floor(number_ + 0.5)); }

}  // namespace korval

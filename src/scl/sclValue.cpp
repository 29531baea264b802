// Classification of numbers, the 33-bit reduction and the whole-number readings.
#include "scl/sclValue.h"

#include <cmath>

namespace korval {

namespace {

constexpr double twoTo33 = 8589934592.0;

}  // namespace

double sclValue::reduceFraction(double x) {
    int exponent = 0;
    const double mantissa = std::frexp(x, &exponent);
    return std::ldexp(std::floor(mantissa * twoTo33 + 0.5), exponent - 33);
}

// Numbers that are not whole, or lie outside the classified range, before reduction.
// Beyond 2^32 and below -2^31 - 1 (and for infinities and NaN) the reduction cannot
// bring a number into the range; a number farther from a whole number than the
// reduction's last bit cannot become whole.
uint32_t sclValue::classifyReduced(double x) {
    if (!(x > -2147483649.0 && x < 4294967296.0)) return NUMBER;
    // floor(x + 0.5) through a whole conversion, exact in this range and cheaper
    // than the library call.
    const double shifted = x + 0.5;
    double nearest = static_cast<double>(static_cast<int64_t>(shifted));
    if (nearest > shifted) nearest -= 1;
    const double fraction = std::fabs(x - nearest);
    if (fraction > std::fabs(x) * 0x1p-32) return NUMBER;
    const double r = reduce(x);
    if (r < -2147483648.0 || r > 4294967295.0 || r != std::floor(r)) return NUMBER;
    return classifyWhole(static_cast<int64_t>(r));
}

sclErr sclValue::checkError(uint32_t mask) {
    if (mask & STRING) return sclErr::stringExpected;
    if (mask & NUMBER) return sclErr::numberExpected;
    if (mask & BOOLEAN) return sclErr::booleanExpected;
    if (mask & INTEGER) return sclErr::integerExpected;
    if (mask & UNSIGNED) return sclErr::unsignedIntegerExpected;
    if (mask & POSITIVE) return sclErr::positiveIntegerExpected;
    if (mask & BYTE) return sclErr::byteExpected;
    return sclErr::illegalValue;
}

}  // namespace korval

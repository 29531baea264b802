// Reduction of a number to 33 significant bits: numbers that differ only in their last
// bits reduce to the same value, so comparisons and zero tests use the reduction.
#pragma once

#include <cmath>

namespace korval {

// The mantissa (0.5 to below 1) scaled to 33 bits and rounded with halves upward.
inline double sclReducedTo33Bits(double x) {
    if (x == 0 || !std::isfinite(x)) return x;
    int exponent = 0;
    const double mantissa = std::frexp(x, &exponent);
    return std::ldexp(std::floor(std::ldexp(mantissa, 33) + 0.5), exponent - 33);
}

}  // namespace korval

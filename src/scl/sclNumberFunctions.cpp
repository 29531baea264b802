// The arithmetic built-in functions. Tests against zero and against pi / 2 look at the
// 33-bit reduction of a number, as comparisons do, so that a value that differs from
// the limit only in its last bits counts as the limit.
#include "scl/sclNumberFunctions.h"

#include <cmath>

#include "scl/sclReduction.h"

namespace korval {

namespace {

// The script's PI (pi held in single precision) and half of it: an odd multiple of
// the script's pi / 2 reduces exactly onto the pole.
constexpr double scriptPi = 3.1415927410125732;
constexpr double scriptHalfPi = 1.5707963705062866;

sclOutcome<double> finiteOrOverflow(double result) {
    if (std::isinf(result)) return sclFault{sclErrOverflow};
    return result;
}

}  // namespace

sclOutcome<double> sclTangent(double x) {
    const double reduced = std::fmod(x, scriptPi);
    if (std::fabs(sclReducedTo33Bits(reduced)) == scriptHalfPi) return sclFault{sclErrIllegalValue};
    return finiteOrOverflow(std::tan(reduced));
}

sclOutcome<double> sclExponential(double x) { return finiteOrOverflow(std::exp(x)); }

sclOutcome<double> sclLogarithm(double x, sclLogarithmBase base) {
    if (sclReducedTo33Bits(x) <= 0) return sclFault{sclErrIllegalValue};
    switch (base) {
    case sclLogarithmBase::two: return std::log2(x);
    case sclLogarithmBase::ten: return std::log10(x);
    default: return std::log(x);
    }
}

sclOutcome<double> sclSquareRoot(double x) {
    if (sclReducedTo33Bits(x) < 0) return sclFault{sclErrIllegalValue};
    return x <= 0 ? 0.0 : std::sqrt(x);
}

// The quotient is nudged away from a whole number before it is rounded toward the
// side that keeps the remainder non-negative, so that 0.3 / 0.1 (2.9999999999999996)
// counts as 3 and leaves 0.
sclOutcome<double> sclModulo(double a, double b) {
    if (b == 0) return sclFault{sclErrDivisionByZero};
    constexpr double up = 1.000000000001, down = 0.999999999999;
    double q = a / b;
    if (b > 0) {
        q = std::floor(q * (q > 0 ? up : down));
    } else {
        q = std::ceil(q * (q < 0 ? up : down));
    }
    return sclReducedTo33Bits(a) - sclReducedTo33Bits(b * q);
}

double sclRoundNearest(double x) { return std::floor(x + 0.5); }
double sclRoundDown(double x) { return std::floor(sclReducedTo33Bits(x)); }
double sclRoundUp(double x) { return std::ceil(sclReducedTo33Bits(x)); }

}  // namespace korval

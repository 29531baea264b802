// The arithmetic built-in functions. Tests against zero and against pi / 2 look at the
// 33-bit reduction of a number, as comparisons do, so that a value that differs from
// the limit only in its last bits counts as the limit.
#include "scl/sclNumberFunctions.h"

#include <cmath>

#include "scl/sclValue.h"

namespace korval {

namespace {

// The script's PI (pi held in single precision) and half of it: an odd multiple of
// the script's pi / 2 reduces exactly onto the pole.
constexpr double scriptPi = 3.1415927410125732;
constexpr double scriptHalfPi = 1.5707963705062866;

sclResult<double> finiteOrOverflow(double result) {
    if (std::isinf(result)) return sclFault{sclErr::overflow};
    return result;
}

}  // namespace

sclResult<double> sclTangent(double x) {
    const double reduced = std::fmod(x, scriptPi);
    if (std::fabs(sclValue::reduce(reduced)) == scriptHalfPi) return sclFault{sclErr::illegalValue};
    return finiteOrOverflow(std::tan(reduced));
}

sclResult<double> sclExponential(double x) { return finiteOrOverflow(std::exp(x)); }

sclResult<double> sclLogarithm(double x, sclLogarithmBase base) {
    if (sclValue::reduce(x) <= 0) return sclFault{sclErr::illegalValue};
    switch (base) {
    case sclLogarithmBase::two: return std::log2(x);
    case sclLogarithmBase::ten: return std::log10(x);
    default: return std::log(x);
    }
}

sclResult<double> sclSquareRoot(double x) {
    if (sclValue::reduce(x) < 0) return sclFault{sclErr::illegalValue};
    return x <= 0 ? 0.0 : std::sqrt(x);
}

// The quotient is nudged away from a whole number before it is rounded toward the
// side that keeps the remainder non-negative, so that 0.3 / 0.1 (2.9999999999999996)
// counts as 3 and leaves 0.
sclResult<double> sclModulo(double a, double b) {
    if (b == 0) return sclFault{sclErr::divisionByZero, 1};
    constexpr double up = 1.000000000001, down = 0.999999999999;
    double q = a / b;
    if (b > 0) {
        q = std::floor(q * (q > 0 ? up : down));
    } else {
        q = std::ceil(q * (q < 0 ? up : down));
    }
    return sclValue::reduce(a) - sclValue::reduce(b * q);
}

double sclRoundNearest(double x) { return std::floor(x + 0.5); }
double sclRoundDown(double x) { return std::floor(sclValue::reduce(x)); }
double sclRoundUp(double x) { return std::ceil(sclValue::reduce(x)); }

void sclAbsFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) { result.setNumber(std::fabs(a[0].number())); }
void sclSinFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) { result.setNumber(std::sin(a[0].number())); }
void sclCosFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) { result.setNumber(std::cos(a[0].number())); }

void sclTanFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setNumber(sclValueOrFault(task, sclTangent(a[0].number()), p));
}

void sclExpFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setNumber(sclValueOrFault(task, sclExponential(a[0].number()), p));
}

void sclLnFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setNumber(sclValueOrFault(task, sclLogarithm(a[0].number(), sclLogarithmBase::e), p));
}

void sclLog2Function(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setNumber(sclValueOrFault(task, sclLogarithm(a[0].number(), sclLogarithmBase::two), p));
}

void sclLog10Function(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setNumber(sclValueOrFault(task, sclLogarithm(a[0].number(), sclLogarithmBase::ten), p));
}

void sclSqrtFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setNumber(sclValueOrFault(task, sclSquareRoot(a[0].number()), p));
}

void sclModFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setNumber(sclValueOrFault(task, sclModulo(a[0].number(), a[1].number()), p));
}

void sclRndFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setNumber(sclRoundNearest(a[0].number()));
}

void sclRndDwnFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setNumber(sclRoundDown(a[0].number()));
}

void sclRndUpFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setNumber(sclRoundUp(a[0].number()));
}

}  // namespace korval

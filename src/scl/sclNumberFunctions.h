// The arithmetic built-in functions whose results need more than the mathematics
// library: TAN, EXP, the logarithms, SQRT, MOD and the three roundings. ABS, SIN and
// COS are the library's own.
#pragma once

#include "scl/sclOutcome.h"

namespace korval {

enum class sclLogarithmBase { e, two, ten };

sclOutcome<double> sclTangent(double x);
sclOutcome<double> sclExponential(double x);
sclOutcome<double> sclLogarithm(double x, sclLogarithmBase base);
sclOutcome<double> sclSquareRoot(double x);
// Always from 0 up to the magnitude of b, whatever the signs.
sclOutcome<double> sclModulo(double a, double b);
double sclRoundNearest(double x);  // halves upward
double sclRoundDown(double x);
double sclRoundUp(double x);

}  // namespace korval

// The arithmetic built-in functions (ABS, SIN, COS, TAN, EXP, LN, LOG2, LOG10, SQRT,
// MOD, RND, RNDDWN, RNDUP): the computations that need more than the mathematics
// library, and the handlers of the function keywords.
#pragma once

#include "scl/sclFunctionCall.h"

namespace korval {

enum class sclLogarithmBase { e, two, ten };

sclResult<double> sclTangent(double x);
sclResult<double> sclExponential(double x);
sclResult<double> sclLogarithm(double x, sclLogarithmBase base);
sclResult<double> sclSquareRoot(double x);
// Always from 0 up to the magnitude of b, whatever the signs; b = 0 is b's fault.
sclResult<double> sclModulo(double a, double b);
double sclRoundNearest(double x);  // halves upward
double sclRoundDown(double x);
double sclRoundUp(double x);

// Keyword handlers (sclFunctionTable.cpp).
sclFunctionBody sclAbsFunction;
sclFunctionBody sclSinFunction;
sclFunctionBody sclCosFunction;
sclFunctionBody sclTanFunction;
sclFunctionBody sclExpFunction;
sclFunctionBody sclLnFunction;
sclFunctionBody sclLog2Function;
sclFunctionBody sclLog10Function;
sclFunctionBody sclSqrtFunction;
sclFunctionBody sclModFunction;
sclFunctionBody sclRndFunction;
sclFunctionBody sclRndDwnFunction;
sclFunctionBody sclRndUpFunction;

}  // namespace korval

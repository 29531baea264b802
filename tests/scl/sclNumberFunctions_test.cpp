// Tests of the arithmetic built-in functions: MOD's sign rules and its tolerance of
// inexact quotients, the poles of TAN, the domains of the logarithms and SQRT, and the
// roundings that look at 33 significant bits.
#include "scl/sclNumberFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace korval {
namespace {

// The value that the script's PI / 2 stands for in these cases, which differs from M_PI / 2; the
// Tangent cases show a pole found at this value but not at the exact one.
constexpr double scriptHalfPi = 1.5707963705062866;
// An empty optional: the case expects a value, not an error.
constexpr std::optional<sclErr> noError;

// One call: the script text, used only for printing; the deferred computation; and the value, or
// else the error and its argument index.
struct ArithmeticCase {
    const char* call;
    std::function<sclResult<double>()> compute;
    double value;  // ignored when an error is expected
    std::optional<sclErr> error;
    int argument = 0;  // of the error
};

// gtest prints a parameter with this, so a failing case shows its script call.
std::ostream& operator<<(std::ostream& out, const ArithmeticCase& c) { return out << c.call; }

class Arithmetic : public ::testing::TestWithParam<ArithmeticCase> {};

// The tolerance is relative, at least absolute 1e-12: an expected 1000 allows a difference of
// 1e-9.
TEST_P(Arithmetic, givesTheValueOrTheScriptError) {
    const ArithmeticCase& c = GetParam();
    const sclResult<double> outcome = c.compute();
    if (c.error) {
        ASSERT_TRUE(outcome.failed());
        EXPECT_EQ(outcome.fault().number, *c.error);
        EXPECT_EQ(outcome.fault().argument, c.argument);
        return;
    }
    ASSERT_FALSE(outcome.failed()) << "error " << sclErrorNumber(outcome.fault().number);
    EXPECT_NEAR(outcome.value(), c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
}

// The result is never negative whatever the signs, as in MOD(-7, 2), MOD(7, -2) and MOD(-1, 3) =
// 2. MOD(0.3, 0.1) is 0 because 0.3 / 0.1 = 2.9999999999999996 is treated as whole. A zero divisor
// is division by zero at argument 1.
INSTANTIATE_TEST_SUITE_P(Modulo, Arithmetic, ::testing::Values(
    ArithmeticCase{"MOD(7, 2)", [] { return sclModulo(7, 2); }, 1, noError},
    ArithmeticCase{"MOD(-7, 2)", [] { return sclModulo(-7, 2); }, 1, noError},
    ArithmeticCase{"MOD(7, -2)", [] { return sclModulo(7, -2); }, 1, noError},
    ArithmeticCase{"MOD(-7, -2)", [] { return sclModulo(-7, -2); }, 1, noError},
    ArithmeticCase{"MOD(-1, 3)", [] { return sclModulo(-1, 3); }, 2, noError},
    ArithmeticCase{"MOD(5.5, 2)", [] { return sclModulo(5.5, 2); }, 1.5, noError},
    ArithmeticCase{"MOD(6, 3)", [] { return sclModulo(6, 3); }, 0, noError},
    ArithmeticCase{"MOD(0.3, 0.1)", [] { return sclModulo(0.3, 0.1); }, 0, noError},
    ArithmeticCase{"MOD(5, 0)", [] { return sclModulo(5, 0); }, 0, sclErr::divisionByZero, 1}));

// The poles at PI / 2, -PI / 2 and 3 PI / 2 are illegalValue; tan(M_PI / 2), about 1.6e16, is
// finite and is returned.
INSTANTIATE_TEST_SUITE_P(Tangent, Arithmetic, ::testing::Values(
    ArithmeticCase{"TAN(0.5)", [] { return sclTangent(0.5); }, std::tan(0.5), noError},
    ArithmeticCase{"TAN(PI / 2)", [] { return sclTangent(scriptHalfPi); }, 0, sclErr::illegalValue},
    ArithmeticCase{"TAN(-PI / 2)", [] { return sclTangent(-scriptHalfPi); }, 0, sclErr::illegalValue},
    ArithmeticCase{"TAN(3 * PI / 2)", [] { return sclTangent(3 * scriptHalfPi); }, 0, sclErr::illegalValue},
    ArithmeticCase{"TAN of the exact pi / 2 is finite",
                   [] { return sclTangent(M_PI / 2); }, std::tan(M_PI / 2), noError}));

// EXP(1000) is too large for a double and overflows. LN(0) and LOG10(-1) lie outside the domain
// and are illegal. SQRT(-0) gives 0, since -0 is not below zero.
INSTANTIATE_TEST_SUITE_P(Domains, Arithmetic, ::testing::Values(
    ArithmeticCase{"EXP(1)", [] { return sclExponential(1); }, M_E, noError},
    ArithmeticCase{"EXP(1000)", [] { return sclExponential(1000); }, 0, sclErr::overflow},
    ArithmeticCase{"LN(M_E)", [] { return sclLogarithm(M_E, sclLogarithmBase::e); }, 1, noError},
    ArithmeticCase{"LOG2(8)", [] { return sclLogarithm(8, sclLogarithmBase::two); }, 3, noError},
    ArithmeticCase{"LOG10(1000)", [] { return sclLogarithm(1000, sclLogarithmBase::ten); }, 3, noError},
    ArithmeticCase{"LN(0)", [] { return sclLogarithm(0, sclLogarithmBase::e); }, 0, sclErr::illegalValue},
    ArithmeticCase{"LOG10(-1)", [] { return sclLogarithm(-1, sclLogarithmBase::ten); }, 0, sclErr::illegalValue},
    ArithmeticCase{"SQRT(16)", [] { return sclSquareRoot(16); }, 4, noError},
    ArithmeticCase{"SQRT(-0)", [] { return sclSquareRoot(-0.0); }, 0, noError},
    ArithmeticCase{"SQRT(-1)", [] { return sclSquareRoot(-1); }, 0, sclErr::illegalValue}));

// Halves go toward plus infinity: 2.5 gives 3 and -2.5 gives -2, while -2.6 gives -3.
TEST(Rounding, nearestRoundsHalvesUpward) {
    EXPECT_EQ(sclRoundNearest(2.5), 3);
    EXPECT_EQ(sclRoundNearest(-2.5), -2);
    EXPECT_EQ(sclRoundNearest(-2.6), -3);
}

// 0.1 × 3 × 10 is 3.0000000000000004 and rounds down to 3, and 2.9999999999999996 rounds down to 3
// as well. The bits that set them apart from 3 are past the ones looked at.
TEST(Rounding, downAndUpIgnoreTheLastBitsOfAWholeNumber) {
    EXPECT_EQ(sclRoundDown(-1.5), -2);
    EXPECT_EQ(sclRoundUp(1.2), 2);
    EXPECT_EQ(sclRoundDown(0.1 * 3 * 10), 3);  // 3.0000000000000004
    EXPECT_EQ(sclRoundDown(2.9999999999999996), 3);
    EXPECT_EQ(sclRoundUp(2.0000000000000004), 2);
}

}  // namespace
}  // namespace korval

// Expressions: operators, precedence and grouping, the 33-bit reduction, types,
// signs, arrays and assignment (appending to a string variable in place among
// them), seen through what programs print and the errors they end with.
#include <gtest/gtest.h>

#include <cmath>

#include "scl/sclConsoleTask.h"
#include "scl/sclValue.h"
#include "sclRunner.h"

namespace korval::test {
namespace {

// expression is printed with PRINT, and printed is the exact output expected.
struct printCase {
    const char* expression;
    const char* printed;
    friend void PrintTo(const printCase& c, std::ostream* out) { *out << c.expression; }
};

class expressionValue : public ::testing::TestWithParam<printCase> {};

TEST_P(expressionValue, printsAsExpected) {
    const sclOutcome outcome = runScl(std::string("PRINT ") + GetParam().expression);
    EXPECT_FALSE(outcome.error) << outcome;
    EXPECT_EQ(outcome.output, GetParam().printed) << GetParam().expression;
}

// ^ groups from the right (2^3^2 = 2^9 = 512), while - and / group from the left. A leading minus
// binds looser than ^, so -2^2 is -4. Comparisons bind tighter than AND and OR, and AND, OR and
// XOR act on the bits of whole numbers up to 4294967295 or as logic on booleans. Strings compare
// byte by byte, so case matters and "Z" sorts before "a". PI equals its single-precision value,
// not the double one. $, & and % prefix hex, octal and binary digits, and =>, =< and >< are
// accepted spellings.
INSTANTIATE_TEST_SUITE_P(operatorsAndOperands, expressionValue, ::testing::Values(
    printCase{"1 + 2 * 3", "7"},
    printCase{"2 ^ 3 ^ 2", "512"},
    printCase{"10 - 4 - 3", "3"},
    printCase{"100 / 10 / 5", "2"},
    printCase{"(1 + 2) * 3", "9"},
    printCase{"-2 ^ 2", "-4"},
    printCase{"-3 + 5", "2"},
    printCase{"2 * (-3)", "-6"},
    printCase{"NOT TRUE% = FALSE%", "vrai"},
    printCase{"0.1 + 0.2 = 0.3", "vrai"},
    printCase{"5 AND 3", "1"},
    printCase{"5 OR 3", "7"},
    printCase{"5 XOR 3", "6"},
    printCase{"4294967295 AND 255", "255"},
    printCase{"TRUE% XOR FALSE%", "vrai"},
    printCase{"TRUE% AND FALSE%", "faux"},
    printCase{"TRUE% OR FALSE%", "vrai"},
    printCase{"TRUE% = TRUE%", "vrai"},
    printCase{"TRUE% <> TRUE%", "faux"},
    printCase{"(1 < 2) = TRUE%", "vrai"},
    printCase{"\"abc\" < \"abd\"", "vrai"},
    printCase{"\"ab\" < \"abc\"", "vrai"},
    printCase{"\"Z\" < \"a\"", "vrai"},
    printCase{"\"\xC3\xA9\" < \"A\"", "vrai"},
    printCase{"\"abc\" = \"ABC\"", "faux"},
    printCase{"\"ab\" + \"cd\"", "abcd"},
    printCase{"3 >= 3", "vrai"},
    printCase{"3 => 4", "faux"},
    printCase{"3 =< 3", "vrai"},
    printCase{"3 >< 3", "faux"},
    printCase{"(-2) ^ 3", "-8"},
    printCase{"(-2) ^ 2", "4"},
    printCase{"0 ^ 2", "0"},
    printCase{"7 ^ 0", "1"},
    printCase{"7 ^ 1", "7"},
    printCase{"2 ^ (-1)", "0.5"},
    printCase{"PI = 3.1415927410125732", "vrai"},
    printCase{"PI = 3.141592653589793", "faux"},
    printCase{"$1F", "31"},
    printCase{"&17", "15"},
    printCase{"%101", "5"},
    printCase{".5", "0.5"},
    printCase{"1E3", "1000"},
    printCase{"1/4", "0.25"},
    printCase{"QUT$ + \"x\" + QUT$", "\"x\""},
    printCase{"TAB$", "\t"},
    printCase{"1 > 2 OR 3 > 2", "vrai"},
    printCase{"1 = 1 AND 2 = 2", "vrai"}
));

using errorCase = sclErrorCase;

class expressionError : public ::testing::TestWithParam<sclErrorCase> {};

TEST_P(expressionError, endsTheProgramWithItsError) { expectError(GetParam()); }

INSTANTIATE_TEST_SUITE_P(faults, expressionError, ::testing::Values(
    errorCase{"X = 1 : Y = 2 : Z = 3 : W = X = Y = Z", sclErr::typeMismatch, 1},
    errorCase{"X = -1 AND 3", sclErr::illegalValue, 1},
    errorCase{"X = 2.5 OR 1", sclErr::illegalValue, 1},
    errorCase{"X% = 1 < 2 = TRUE%", sclErr::typeMismatch, 1},
    errorCase{"X = 1 / 0", sclErr::divisionByZero, 1},
    errorCase{"X = 1E300 / 1E-300", sclErr::overflow, 1},
    errorCase{"X = 0 ^ (-1)", sclErr::divisionByZero, 1},
    errorCase{"X = 0 ^ -1", sclErr::misplacedSign, 1},
    errorCase{"X = (-8) ^ (1/3)", sclErr::illegalValue, 1},
    errorCase{"X = 2 * -3", sclErr::misplacedSign, 1},
    errorCase{"X = 2 + + 3", sclErr::misplacedSign, 1},
    errorCase{"X = 1E300 * 1E300", sclErr::overflow, 1},
    errorCase{"X = 1E308 + 1E308", sclErr::overflow, 1},
    errorCase{"X = -1E308 - 1E308", sclErr::overflow, 1},
    errorCase{"X = 10 ^ 400", sclErr::overflow, 1},
    errorCase{"X = 1 + \"a\"", sclErr::typeMismatch, 1},
    errorCase{"X = \"a\" - \"b\"", sclErr::typeMismatch, 1},
    errorCase{"X% = TRUE% < FALSE%", sclErr::typeMismatch, 1},
    errorCase{"X% = NOT 1", sclErr::typeMismatch, 1},
    errorCase{"X = -\"a\"", sclErr::typeMismatch, 1},
    errorCase{"X = 1 2", sclErr::binaryOperatorExpected, 1},
    errorCase{"X = 1 Y", sclErr::binaryOperatorExpected, 1},
    errorCase{"X = (1 + 2", sclErr::unmatchedLeftParenthesis, 1},
    errorCase{"X = 1 + 2)", sclErr::unmatchedRightParenthesis, 1},
    errorCase{"X = 1,", sclErr::misplacedParameterSeparator, 1},
    errorCase{"X = 1;", sclErr::misplacedPrintListSeparator, 1},
    errorCase{"X = ]", sclErr::valueExpected, 1},
    errorCase{"X = * 2", sclErr::misplacedBinaryOperator, 1},
    errorCase{"X = PRINT", sclErr::misplacedCommand, 1},
    errorCase{"X = [1]", sclErr::missingArrayName, 1},
    errorCase{"X = 1 THEN", sclErr::thenWithoutIf, 1},
    errorCase{"X = 1 TO", sclErr::toWithoutFor, 1},
    errorCase{"X = \"abc", sclErr::unmatchedStringDelimiter, 1},
    errorCase{"X = %102", sclErr::illegalBinaryDigit, 1},
    errorCase{"X = 1.2.3", sclErr::misplacedDecimalPoint, 1},
    errorCase{"X = 1E5E", sclErr::misplacedExponent, 1},
    errorCase{"X = $", sclErr::digitExpected, 1},
    errorCase{"X = 1E999", sclErr::overflow, 1},
    errorCase{"X = 1\nX = Y$", sclErr::typeMismatch, 2},
    errorCase{"X$ = 1", sclErr::typeMismatch, 1},
    errorCase{"X% = 1", sclErr::typeMismatch, 1},
    errorCase{"X 1", sclErr::assignmentOperatorExpected, 1},
    errorCase{"X", sclErr::unexpectedEndOfLine, 1},
    errorCase{"X )", sclErr::syntaxError, 1},
    errorCase{"X , 1", sclErr::misplacedParameterSeparator, 1},
    errorCase{"X = 1 GOTO 10", sclErr::syntaxError, 1},
    errorCase{"X = (1) (2)", sclErr::binaryOperatorExpected, 1},
    errorCase{"X = (1) [2]", sclErr::misplacedArraySubscript, 1}
));

// A$ = A$ + ... grows A$ where it stands; what the right side reads of A$ is its
// text from before the statement.
TEST(stringAppend, givesTheConcatenationEvenWhenTheRightSideReadsTheVariable) {
    // Each right side reads A$ as it stood before the statement, so LEN(A$) gives 2 and not the
    // growing length. In the loop, "a" becomes "aa.", then "aa.aa..", then "aa.aa..aa.aa...".
    const sclPrintCase cases[] = {
        {"A$ = \"ab\" : A$ = A$ + A$ : PRINT A$", "abab"},
        {"A$ = \"abcdef\" : A$ = A$ + MID$(A$, 1, 3) : PRINT A$", "abcdefabc"},
        {"A$ = \"x\" : B$ = \"y\" : C$ = \"z\" : A$ = A$ + B$ + C$ : PRINT A$", "xyz"},
        {"A$ = \"ab\" : A$ = A$ + \"-\" + A$ + STR$(LEN(A$)) + (A$ + \"!\") : PRINT A$", "ab-ab2ab!"},
        {"FOR I = 1 TO 5 : A$ = A$ + STR$(I) : NEXT : PRINT A$", "12345"},
        {"A$ = \"a\" : FOR I = 1 TO 3 : A$ = A$ + A$ + \".\" : NEXT : PRINT A$", "aa.aa..aa.aa..."},
        {"A$ = \"a\" : A$ = A$ : A$ = A$ + \"\" : PRINT A$", "a"},
    };
    for (const sclPrintCase& c : cases) expectPrints(c);
}

// A statement that fails keeps the variable as it was, with the error the
// expression gives anywhere else.
TEST(stringAppend, thatFailsLeavesTheVariableAsItWas) {
    const sclErrorCase cases[] = {
        {"A$ = \"ab\"\nA$ = A$ + \"c\" = \"abc\"", sclErr::typeMismatch, 2},
        {"A$ = \"ab\"\nA$ = A$ + \"c\" + 1", sclErr::typeMismatch, 2},
        {"A$ = \"ab\"\nA$ = A$ + \"c\" - \"d\"", sclErr::typeMismatch, 2},
        {"A$ = \"ab\"\nA$ = A$ + \"c\" AND TRUE%", sclErr::typeMismatch, 2},
        {"A$ = \"ab\"\nA$ = A$ + \"c\" \"d\"", sclErr::binaryOperatorExpected, 2},
        {"A$ = \"ab\"\nA$ = A$ + \"c\",", sclErr::misplacedParameterSeparator, 2},
        {"A$ = \"ab\"\nA$ = A$ + -\"c\"", sclErr::misplacedSign, 2},
        {"A$ = \"ab\"\nA$ = A$ + \"c\" + ", sclErr::valueExpected, 2},
        {"A$ = \"ab\"\nA$ = A$[1]", sclErr::notAnArray, 2},
    };
    // Each case runs twice: once to check the error, then again in a console task kept alive so A$
    // can be read after the failure.
    for (const sclErrorCase& c : cases) {
        expectError(c);
        const auto program = testProgram(c.program);
        // With no output, input or error files, runToEnd returns false when the program ends in an
        // error.
        sclConsoleTask console(*program, {}, nullptr, nullptr, nullptr, 1000);
        EXPECT_FALSE(console.runToEnd());
        sclValue text;
        console.task().findVariable("A$")->getValueDirect(text);
        EXPECT_EQ(text.string(), "ab") << c.program;
    }
}

// INTEGER marks a whole number within the signed 32-bit range and UNSIGNED one within 0 to
// 4294967295. POSITIVE marks a whole number above zero, so 0 lacks it, and BYTE marks -128 to 255.
// A fraction, a number outside both ranges, and an infinity are only NUMBER.
TEST(numberClassification, followsTheWholeNumberRanges) {
    using V = sclValue;
    EXPECT_EQ(V::classify(255), V::NUMBER | V::INTEGER | V::UNSIGNED | V::POSITIVE | V::BYTE);
    EXPECT_EQ(V::classify(256), V::NUMBER | V::INTEGER | V::UNSIGNED | V::POSITIVE);
    EXPECT_EQ(V::classify(-128), V::NUMBER | V::INTEGER | V::BYTE);
    EXPECT_EQ(V::classify(-129), V::NUMBER | V::INTEGER);
    EXPECT_EQ(V::classify(0), V::NUMBER | V::INTEGER | V::UNSIGNED | V::BYTE);
    EXPECT_EQ(V::classify(4294967295.0), V::NUMBER | V::UNSIGNED | V::POSITIVE);
    EXPECT_EQ(V::classify(2147483647.0), V::NUMBER | V::INTEGER | V::UNSIGNED | V::POSITIVE);
    EXPECT_EQ(V::classify(-2147483648.0), V::NUMBER | V::INTEGER);
    EXPECT_EQ(V::classify(-2147483649.0), V::NUMBER);
    EXPECT_EQ(V::classify(4294967296.0), V::NUMBER);
    EXPECT_EQ(V::classify(2.5), V::NUMBER);
    EXPECT_EQ(V::classify(HUGE_VAL), V::NUMBER);
    EXPECT_EQ(V::classify(-HUGE_VAL), V::NUMBER);
    // Within the last bits of a whole number, a number is whole.
    EXPECT_EQ(V::classify(3 * 0.1 * 10), V::NUMBER | V::INTEGER | V::UNSIGNED | V::POSITIVE | V::BYTE);
}

TEST(numberReduction, keepsThirtyThreeSignificantBits) {
    // 1 + 2^-32 needs 33 significant bits and so stays apart from 1, while 1 + 2^-36 needs 37,
    // loses its last bit and becomes 1. This reduction is what makes 0.1 + 0.2 equal 0.3.
    EXPECT_EQ(sclValue::reduce(0.1 + 0.2), sclValue::reduce(0.3));
    EXPECT_NE(sclValue::reduce(1.0), sclValue::reduce(1.0 + 1.0 / 4294967296.0));
    EXPECT_EQ(sclValue::reduce(1.0), sclValue::reduce(1.0 + 1.0 / 68719476736.0));
    EXPECT_EQ(sclValue::reduce(-5.0), -5.0);
    EXPECT_EQ(sclValue::reduce(0.0), 0.0);
}

TEST(argumentChecks, nameTheErrorOfTheMasksFlag) {
    // Each single flag maps to the error for a value that lacks it, and a mask of 0 falls back to
    // illegalValue.
    EXPECT_EQ(sclValue::checkError(sclValue::STRING), sclErr::stringExpected);
    EXPECT_EQ(sclValue::checkError(sclValue::NUMBER), sclErr::numberExpected);
    EXPECT_EQ(sclValue::checkError(sclValue::BOOLEAN), sclErr::booleanExpected);
    EXPECT_EQ(sclValue::checkError(sclValue::INTEGER), sclErr::integerExpected);
    EXPECT_EQ(sclValue::checkError(sclValue::UNSIGNED), sclErr::unsignedIntegerExpected);
    EXPECT_EQ(sclValue::checkError(sclValue::POSITIVE), sclErr::positiveIntegerExpected);
    EXPECT_EQ(sclValue::checkError(sclValue::BYTE), sclErr::byteExpected);
    EXPECT_EQ(sclValue::checkError(0), sclErr::illegalValue);
}

}  // namespace
}  // namespace korval::test

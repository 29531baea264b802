// Tests of gnumFormat: reading in every base with its result codes, the three writers,
// and the base checks.
#include "foundation/gnumFormat.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "thrownText.h"

namespace korval {
namespace {

using Sign = gnumFormat::LeadingSign;
// Characters that may follow a number. Any other follower gives badFollower, so "12!" yields 12
// with the stop at index 2.
constexpr const char* kTerminators = ";, )";

// One parameter row: base, input text, expected result code, and the expected value and stopping
// point.
struct ReadCase {
    int base;
    std::string text;
    int code;
    double value;  // what is left in the output, whatever the code
    size_t taken;  // characters before the stopping point
};

// Lets gtest name a failing row by base and the first 40 characters, keeping the long runs of
// zeros out of the message.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) {
    return out << "base " << c.base << " \"" << c.text.substr(0, 40) << "\"";
}

class Reading : public ::testing::TestWithParam<ReadCase> {};

// value starts at -1, so a row expecting 0 proves that parse wrote the output. Every row expects a
// value even when the code is an error.
TEST_P(Reading, giveTheCodeTheValueAndTheStoppingPoint) {
    const ReadCase& c = GetParam();
    gnumFormat format(c.base, '.', kTerminators);
    const char* end = nullptr;
    double value = -1;
    EXPECT_EQ(format.parse(c.text.c_str(), end, value, Sign::allowed), c.code);
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(static_cast<size_t>(end - c.text.c_str()), c.taken);
}

// Runs the same rows without an output value, and checks only the code and the stopping point.
TEST_P(Reading, scanGivesTheSameCodeAndStoppingPointAsParse) {
    const ReadCase& c = GetParam();
    gnumFormat format(c.base, '.', kTerminators);
    const char* end = nullptr;
    EXPECT_EQ(format.scan(c.text.c_str(), end, Sign::allowed), c.code);
    EXPECT_EQ(static_cast<size_t>(end - c.text.c_str()), c.taken);
}

// Overflow rows that give up on the exponent expect HUGE_VAL, with the number's sign.
constexpr double inf = HUGE_VAL;

// "1.5.2" keeps 1.5 and stops at the second point, index 3. "1e5e" stops at 3 with value 1, so an
// exponent broken by a letter is never applied. A long integer stops before the digit that would
// overflow: 1 followed by 309 zeros leaves 1e308 with 309 characters taken. For the exponent
// bound, (2147483647 - 9) / 10 = 214748363. "1e-2147483639" reaches it after nine digits and stops
// at 12 with value 1. In "1e-2147483629" the exponent is still 214748362 there, so all 13
// characters are read and the result underflows to 0.
INSTANTIATE_TEST_SUITE_P(Decimal, Reading, ::testing::Values(
    ReadCase{10, "12;", gnumFormat::numberRead, 12, 2},
    ReadCase{10, "12!", gnumFormat::badFollower, 12, 2},
    ReadCase{10, "", gnumFormat::noDigit, 0, 0},
    ReadCase{10, "!", gnumFormat::badFollower, 0, 0},
    ReadCase{10, "e5", gnumFormat::noDigit, 0, 0},
    ReadCase{10, "-e5", gnumFormat::noDigit, 0, 1},
    ReadCase{10, "1.", gnumFormat::noFractionDigit, 1, 2},
    ReadCase{10, "1.e5", gnumFormat::noFractionDigit, 1, 2},
    ReadCase{10, ".", gnumFormat::noFractionDigit, 0, 1},
    ReadCase{10, ".5", gnumFormat::numberRead, 0.5, 2},
    ReadCase{10, "1.5.2", gnumFormat::secondPoint, 1.5, 3},
    ReadCase{10, "1e", gnumFormat::noExponentDigit, 1, 2},
    ReadCase{10, "1e+;", gnumFormat::noExponentDigit, 1, 3},
    ReadCase{10, "1e5e", gnumFormat::letterInExponent, 1, 3},
    ReadCase{10, "1e5.0", gnumFormat::pointInExponent, 1, 3},
    ReadCase{10, "1.5e-3", gnumFormat::numberRead, 0.0015, 6},
    ReadCase{10, "2.5E+2)", gnumFormat::numberRead, 250, 6},
    ReadCase{10, "-42.25,", gnumFormat::numberRead, -42.25, 6},
    ReadCase{10, "+7", gnumFormat::numberRead, 7, 2},
    ReadCase{10, "0e999", gnumFormat::numberRead, 0, 5},
    ReadCase{10, "1e308", gnumFormat::numberRead, 1e308, 5},
    ReadCase{10, "1e309", gnumFormat::overflow, inf, 5},
    ReadCase{10, "-1e309", gnumFormat::overflow, -inf, 6},
    ReadCase{10, "1" + std::string(308, '0'), gnumFormat::numberRead, 1e308, 309},
    ReadCase{10, "1" + std::string(309, '0'), gnumFormat::overflow, 1e308, 309},
    // The exponent may not reach (2147483647 - digit) / 10 before its next digit.
    ReadCase{10, "1e-2147483629", gnumFormat::numberRead, 0, 13},
    ReadCase{10, "1e-2147483639", gnumFormat::overflow, 1, 12}));

// In base 16, 'E' is a digit, so "1E" is 30 and either letter case is read. In bases 2 and 8, 'e'
// is an exponent the base cannot have. A digit outside the base stops the read with the value so
// far, so "102" in base 2 gives 2. Overflow again stops before the last digit. For example, 8^340
// * 2 = 2^1021 fits, but one more zero would give 2^1024, so 2^1021 is left after 341 characters.
INSTANTIATE_TEST_SUITE_P(OtherBases, Reading, ::testing::Values(
    ReadCase{16, "1E", gnumFormat::numberRead, 30, 2},
    ReadCase{16, "fF;", gnumFormat::numberRead, 255, 2},
    ReadCase{16, "1.0", gnumFormat::pointNotDecimal, 1, 1},
    ReadCase{16, "1G", gnumFormat::badFollower, 1, 1},
    ReadCase{2, "101", gnumFormat::numberRead, 5, 3},
    ReadCase{2, "102", gnumFormat::digitNotInBase, 2, 2},
    ReadCase{2, "1e", gnumFormat::exponentNotDecimal, 1, 1},
    ReadCase{2, "1.1", gnumFormat::pointNotDecimal, 1, 1},
    ReadCase{8, "17", gnumFormat::numberRead, 15, 2},
    ReadCase{8, "18", gnumFormat::digitNotInBase, 1, 1},
    ReadCase{8, "1e", gnumFormat::exponentNotDecimal, 1, 1},
    ReadCase{8, "", gnumFormat::noDigit, 0, 0},
    ReadCase{2, "1" + std::string(1023, '0'), gnumFormat::numberRead, std::ldexp(1, 1023), 1024},
    ReadCase{2, "1" + std::string(1024, '0'), gnumFormat::overflow, std::ldexp(1, 1023), 1024},
    ReadCase{8, "1" + std::string(340, '0'), gnumFormat::numberRead, std::ldexp(1, 1020), 341},
    ReadCase{8, "2" + std::string(340, '0'), gnumFormat::numberRead, std::ldexp(1, 1021), 341},
    ReadCase{8, "2" + std::string(341, '0'), gnumFormat::overflow, std::ldexp(1, 1021), 341},
    ReadCase{16, "1" + std::string(255, '0'), gnumFormat::numberRead, std::ldexp(1, 1020), 256},
    ReadCase{16, "1" + std::string(256, '0'), gnumFormat::overflow, std::ldexp(1, 1020), 256}));

// Base 0 takes the base from a prefix: '$' for 16, '%' for 2, '&' for 8, and none for decimal with
// point and exponent. A sign goes before the prefix, so "-$10" is -16. A bare prefix takes one
// character and gives noDigit.
INSTANTIATE_TEST_SUITE_P(PrefixedBase, Reading, ::testing::Values(
    ReadCase{0, "$FF", gnumFormat::numberRead, 255, 3},
    ReadCase{0, "%101", gnumFormat::numberRead, 5, 4},
    ReadCase{0, "&17", gnumFormat::numberRead, 15, 3},
    ReadCase{0, "-$10", gnumFormat::numberRead, -16, 4},
    ReadCase{0, "12.5e1", gnumFormat::numberRead, 125, 6},
    ReadCase{0, "$", gnumFormat::noDigit, 0, 1},
    ReadCase{0, "%12", gnumFormat::digitNotInBase, 1, 2},
    ReadCase{0, "&1.5", gnumFormat::pointNotDecimal, 1, 2}));

// A refused sign is not read, so the number is empty and the sign counts as its follower. With ";,
// )" the '-' is a bad follower. With "-" as the terminator set it is accepted, which leaves
// noDigit, and with no set at all any follower passes.
TEST(gnumFormatReading, aRefusedSignIsJudgedAsTheCharacterAfterTheNumber) {
    const char* end = nullptr;
    double value = 0;
    EXPECT_EQ(gnumFormat(10, '.', kTerminators).parse("-5", end, value, Sign::refused), gnumFormat::badFollower);
    EXPECT_EQ(gnumFormat(10, '.', "-").parse("-5", end, value, Sign::refused), gnumFormat::noDigit);
    EXPECT_EQ(gnumFormat(10).parse("+5", end, value, Sign::refused), gnumFormat::noDigit);
}

// Leaving out the terminator set allows any follower, so the stop at '!' is still numberRead. An
// empty set allows only the end of the text.
TEST(gnumFormatReading, withoutTerminatorSetAnyCharacterMayFollowAndAnEmptySetAllowsOnlyTheEnd) {
    const char* text = "12!";
    const char* end = nullptr;
    double value = 0;
    EXPECT_EQ(gnumFormat(10).parse(text, end, value, Sign::allowed), gnumFormat::numberRead);
    EXPECT_EQ(end, text + 2);
    EXPECT_EQ(gnumFormat(10, '.', "").parse(text, end, value, Sign::allowed), gnumFormat::badFollower);
    EXPECT_EQ(gnumFormat(10, '.', "").parse("12", end, value, Sign::allowed), gnumFormat::numberRead);
}

// With ',' as the point, a '.' is just a follower: "1.5" reads 1 and still succeeds because no
// terminator set is given. A point in a '$' number is refused whatever character it is.
TEST(gnumFormatReading, theChosenDecimalPointReplacesTheFullStop) {
    gnumFormat comma(10, ',');
    const char* end = nullptr;
    double value = 0;
    EXPECT_EQ(comma.parse("1,5", end, value, Sign::allowed), gnumFormat::numberRead);
    EXPECT_DOUBLE_EQ(value, 1.5);
    EXPECT_EQ(comma.parse("1.5", end, value, Sign::allowed), gnumFormat::numberRead);
    EXPECT_DOUBLE_EQ(value, 1);
    EXPECT_EQ(gnumFormat(0, ',').parse("$1,5", end, value, Sign::allowed), gnumFormat::pointNotDecimal);
}

// Restores one environment variable when the test ends.
class ScopedEnvironment {
public:
    // Saves any current value before overwriting the variable.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    // Unsets the variable when nothing was saved, and writes the saved value back otherwise.
    ~ScopedEnvironment() {
        if (old_.empty()) unsetenv(name_); else setenv(name_, old_.c_str(), 1);
    }

private:
    // Holds the caller's pointer without copying the text, so the name must outlive this object.
    const char* name_;
    std::string old_;
};

// The inner block restores LC_ALL before the French part runs. newlocale probes whether the French
// locale exists, so the test skips on systems without it, and freelocale releases the probe. The
// regional point then comes out as ',' both from decimalPoint() and in written text.
TEST(gnumFormatRegionalPoint, isTakenFromTheEnvironmentsLocale) {
    {
        ScopedEnvironment locale("LC_ALL", "C");
        EXPECT_EQ(gnumFormat(10, gnumFormat::regionalPoint).decimalPoint(), '.');
    }
    locale_t french = newlocale(LC_NUMERIC_MASK, "fr_FR.UTF-8", locale_t(0));
    if (!french) GTEST_SKIP() << "no French locale installed";
    freelocale(french);
    ScopedEnvironment locale("LC_ALL", "fr_FR.UTF-8");
    gnumFormat format(10, gnumFormat::regionalPoint);
    EXPECT_EQ(format.decimalPoint(), ',');
    gstr s("");
    format.appendToStringExp(s, 2.5);
    EXPECT_EQ(s.view(), "2,5");
}

// Only bases 0, 2, 8, 10 and 16 construct; every other value throws the same text.
TEST(gnumFormatBases, outsideTheFiveAreRefusedAtConstruction) {
    for (int base : {-1, 1, 3, 9, 12, 32}) {
        EXPECT_EQ(test::thrownText([&] { gnumFormat f(base); }), "invalid base in gnumFormat::gnumFormat()") << base;
    }
    for (int base : {0, 2, 8, 10, 16}) EXPECT_EQ(gnumFormat(base).base(), base);
}

// The unsigned writer refuses base 0. The fixed, fixed-width and shortest writers refuse every
// base but 10. The last check shows that no refused call appended anything.
TEST(gnumFormatBases, thatCannotWriteAFormThrowItsText) {
    gstr s("");
    EXPECT_EQ(test::thrownText([&] { gnumFormat(0).appendToString(s, 5u, 0); }),
              "illegal base in gnumFormat::appendToString(gstr &,unsigned int)");
    for (int base : {0, 2, 8, 16}) {
        gnumFormat format(base);
        EXPECT_EQ(test::thrownText([&] { format.appendToString(s, 1.5, 1, gnumFormat::PlusSign::omitted); }),
                  "illegal base in gnumFormat::appendToString(gstr &,double,int)");
        EXPECT_EQ(test::thrownText([&] { format.appendToString(s, 1.5, 1, 4, gnumFormat::SignField::none); }),
                  "illegal base in gnumFormat::appendToString(gstr &,double,int)");
        EXPECT_EQ(test::thrownText([&] { format.appendToStringExp(s, 1.5); }),
                  "illegal base in gnumFormat::appendToStringExp(gstr &,double)");
    }
    EXPECT_EQ(s.view(), "");
}

struct UnsignedCase {
    int base;
    uint32_t value;
    int width;
    const char* text;
};

// The width is padded with leading zeros. A value that needs more digits than the width becomes
// all highest digits: 300 in hex with width 2 is "FF", and 1000 with width 3 is "999". A width of
// 0 or below writes just the needed digits.
TEST(gnumFormatUnsigned, isZeroPaddedToItsWidthOrSaturatedWithTheHighestDigit) {
    const UnsignedCase cases[] = {
        {16, 255, 4, "00FF"},
        {16, 300, 2, "FF"},
        {10, 1000, 3, "999"},
        {8, 8, 1, "7"},
        {2, 4, 2, "11"},
        {2, 5, 0, "101"},
        {8, 0, 3, "000"},
        {10, 0, 0, "0"},
        {10, 12345678, 9, "012345678"},
        {16, 0xDEADBEEF, 0, "DEADBEEF"},
        {8, 0xFFFFFFFF, 0, "37777777777"},
        {2, 0xFFFFFFFF, 32, "11111111111111111111111111111111"},
        // Past the widest field every value fits, behind extra zeros.
        {16, 0xABCDEF, 10, "0000ABCDEF"},
        {10, 4294967295u, 12, "004294967295"},
        {10, 7, -3, "7"},
    };
    for (const UnsignedCase& c : cases) {
        gstr s("x=");
        gnumFormat(c.base).appendToString(s, c.value, c.width);
        EXPECT_EQ(s.view(), std::string("x=") + c.text) << c.base << " " << c.value << " " << c.width;
    }
}

struct FixedCase {
    double value;
    int decimals;
    gnumFormat::PlusSign plus;
    const char* text;
};

// Rounds half away from zero at the last decimal: 0.5 becomes "1" and 9.999 becomes "10.00". A
// written plus appears only on positive values, so 0 stays "0.00". -0.004 keeps its minus even
// though it rounds to "-0.00".
TEST(gnumFormatFixed, roundsAtTheLastDecimalAndSignsOnlyNonZeroValues) {
    using enum gnumFormat::PlusSign;
    const FixedCase cases[] = {
        {0.5, 0, omitted, "1"},
        {0.04, 0, omitted, "0"},
        {3.14159, 2, written, "+3.14"},
        {-3.14159, 2, written, "-3.14"},
        {-3.14159, 2, omitted, "-3.14"},
        {0, 2, written, "0.00"},
        {123.456, 1, omitted, "123.5"},
        {9.999, 2, omitted, "10.00"},
        {0.001, 3, omitted, "0.001"},
        {1e6, 0, omitted, "1000000"},
        {-0.004, 2, omitted, "-0.00"},
    };
    for (const FixedCase& c : cases) {
        gstr s("");
        gnumFormat(10).appendToString(s, c.value, c.decimals, c.plus);
        EXPECT_EQ(s.view(), c.text) << c.value << " " << c.decimals;
    }
}

struct WidthCase {
    double value;
    int decimals;
    int width;
    gnumFormat::SignField sign;
    const char* text;
};

// The width counts digits and point but not the sign: "0123.46" is 7 characters, and "-005.0" has
// width 5 plus the sign. A value that does not fit becomes nines: 999.5 rounds to 1000, which is
// too wide for 3, so it is "999". With SignField::none a negative value is written as zero, and
// width 0 writes just the needed digits.
TEST(gnumFormatFixedWidth, padsTheIntegerPartOrFillsTheFieldWithNines) {
    using enum gnumFormat::SignField;
    const WidthCase cases[] = {
        {123.456, 2, 7, none, "0123.46"},
        {123.456, 2, 5, none, "99.99"},
        {999.5, 0, 3, none, "999"},
        {999.4, 0, 3, none, "999"},
        {-5, 0, 3, none, "000"},
        {-5, 1, 5, always, "-005.0"},
        {5, 1, 5, always, "+005.0"},
        {0, 0, 2, always, "+00"},
        {42.5, 0, 0, none, "43"},
        {-42, 0, 0, always, "-42"},
        {-42, 0, 0, none, "0"},
        {std::numeric_limits<double>::infinity(), 1, 4, none, "99.9"},
    };
    for (const WidthCase& c : cases) {
        gstr s("");
        gnumFormat(10).appendToString(s, c.value, c.decimals, c.width, c.sign);
        EXPECT_EQ(s.view(), c.text) << c.value << " " << c.decimals << " " << c.width;
    }
}

// 2.26 rounds to 2.3 and is padded to width 5 with the format's ',' as its point.
TEST(gnumFormatFixedWidth, writesTheFormatsDecimalPoint) {
    gstr s("");
    gnumFormat(10, ',').appendToString(s, 2.26, 1, 5, gnumFormat::SignField::none);
    EXPECT_EQ(s.view(), "002,3");
}

// Rounds to at most 11 significant digits and drops trailing zeros. It switches to exponent form
// from 1e9 upward and below 0.00001. The form is chosen after rounding, so 9.99999999999e-6 rounds
// to 1e-5 and is written plainly as "0.00001".
TEST(gnumFormatShortest, keepsElevenSignificantDigitsWithoutTrailingZeros) {
    const std::pair<double, const char*> cases[] = {
        {1.0 / 3, "0.33333333333"},
        {123456789, "123456789"},
        {1e9, "1e+9"},
        {0.000001, "1e-6"},
        {0.00001, "0.00001"},
        {2.5, "2.5"},
        {-2.5, "-2.5"},
        {0, "0"},
        {100, "100"},
        {0.1, "0.1"},
        {2.00000000004, "2"},
        {2.0000000001, "2.0000000001"},
        {12345678901.0, "1.2345678901e+10"},
        {123456789012.0, "1.2345678901e+11"},
        {1.5e-7, "1.5e-7"},
        {-1.25e-300, "-1.25e-300"},
        {1e100, "1e+100"},
        {std::numeric_limits<double>::max(), "1.7976931349e+308"},
        {std::numeric_limits<double>::denorm_min(), "4.9406564584e-324"},
        // Rounding that carries into the next power of ten.
        {999.999999999999, "1000"},
        {99999999.9999999, "100000000"},
        {9.99999999999e-6, "0.00001"},
    };
    for (const auto& [value, text] : cases) {
        gstr s("");
        gnumFormat(10).appendToStringExp(s, value);
        EXPECT_EQ(s.view(), text) << value;
    }
}

// The fixed seed makes every run draw the same 5000 values, mantissas from 1 to 10 times 10 to the
// power -40 to 40. Rounding to 11 digits moves a value by at most half a unit in the eleventh
// digit, 5e-11 of a mantissa near 1, so the 6e-11 bound allows for that. The parse must also
// consume the whole text.
TEST(gnumFormatShortest, readsBackWithinItsPrecisionAcrossMagnitudes) {
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-40, 40);
    gnumFormat format(10);
    for (int i = 0; i < 5000; ++i) {
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        gstr s("");
        format.appendToStringExp(s, value);
        const char* end = nullptr;
        double back = 0;
        ASSERT_EQ(format.parse(s.c_str(), end, back, Sign::allowed), gnumFormat::numberRead) << s.c_str();
        ASSERT_EQ(*end, '\0') << s.c_str();
        ASSERT_NEAR(back / value, 1, 6e-11) << s.c_str();
    }
}

// Infinity and NaN come out as "inf" and "nan". The fixed writer also puts a written plus before
// "inf".
TEST(gnumFormatNonFinite, valuesAreWrittenAsWordsInsteadOfDigits) {
    const double infinity = std::numeric_limits<double>::infinity();
    gstr s("");
    gnumFormat format(10);
    format.appendToStringExp(s, -infinity);
    s.append(' ');
    format.appendToStringExp(s, std::nan(""));
    s.append(' ');
    format.appendToString(s, infinity, 2, gnumFormat::PlusSign::written);
    EXPECT_EQ(s.view(), "-inf nan +inf");
}

}  // namespace
}  // namespace korval

// Byte pattern values: what parses in each variant, quoted or not, what is
// malformed and why, where the next field starts, and the minimum lengths.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "drivers/bytePattern.h"

namespace korval {
namespace {

// Runs parsePattern over tables of values. An accepted value must report fieldLast with no
// malformation, the expected minimum length and the position at the value's end; a malformed one
// must report fieldMalformed with its exact message and leave the position at 0. Further cases
// check where the position lands after a comma, parsing from a position other than 0, and that a
// failed parse leaves the previous pattern's length as it was. simple and full shorten the two
// variants.
constexpr auto simple = gpatternVariant::simple;
constexpr auto full = gpatternVariant::full;

// One value and its expected outcome: minimumLength is only checked when malformation is null.
struct parseCase {
    const char* what;
    std::string value;
    gpatternVariant variant;
    int32_t minimumLength;     // of an accepted pattern
    const char* malformation;  // null when accepted
};

// GoogleTest prints a failing parameter through this overload, so only the case's description
// appears.
void PrintTo(const parseCase& c, std::ostream* out) { *out << c.what; }

class patternValues : public ::testing::TestWithParam<parseCase> {};

TEST_P(patternValues, parseToTheirMinimumLengthOrNameTheirMalformation) {
    const parseCase& c = GetParam();
    gbytePattern pattern;
    uint32_t position = 0;
    // position is passed by reference and moved past the field on success.
    gpatternParse parse = parsePattern(gstr(c.value), position, c.variant, pattern);
    if (c.malformation) {
        EXPECT_EQ(parse.result, fieldMalformed);
        EXPECT_STREQ(parse.malformation, c.malformation);
        EXPECT_EQ(position, 0u) << "a malformed pattern leaves the position alone";
    } else {
        // Fatal, so a refused value does not go on to check its minimum length.
        ASSERT_EQ(parse.result, fieldLast) << parse.malformation;
        EXPECT_EQ(parse.malformation, nullptr);
        EXPECT_EQ(pattern.minimumLength(), c.minimumLength);
        // The position reaches the end even past unquoted trailing blanks: "OK  " ends at 4.
        EXPECT_EQ(position, c.value.size());
    }
}

// "A{2}" is four literal bytes in the simple variant but A twice, length 2, in the full one.
// "A{2147483646}B{2147483646}" would sum to 4294967292 and stops at 2147483647, the int32_t
// maximum. "ABC|D#" takes its shorter alternative, 2, and in "A?B*C" only C counts.
INSTANTIATE_TEST_SUITE_P(
    accepted, patternValues,
    ::testing::Values(
        parseCase{"a literal run", "OK", simple, 2, nullptr},
        parseCase{"unquoted trailing blanks are dropped", "OK  ", simple, 2, nullptr},
        parseCase{"quoted trailing blanks belong to the pattern", "\"OK  \"", simple, 4, nullptr},
        parseCase{"braces are ordinary in the simple variant", "A{2}", simple, 4, nullptr},
        parseCase{"a count in braces in the full variant", "A{2}", full, 2, nullptr},
        parseCase{"a count with no upper bound", "\"A{2,}\"", full, 2, nullptr},
        parseCase{"a count with both bounds, quoted for its comma", "\"A{0,3}B\"", full, 1, nullptr},
        parseCase{"the largest count", "A{2147483646}", full, 2147483646, nullptr},
        parseCase{"lengths saturate", "A{2147483646}B{2147483646}", full, 2147483647, nullptr},
        parseCase{"alternatives take the shortest", "ABC|D#", simple, 2, nullptr},
        parseCase{"a repeated group of alternatives", "(AB|C)+", simple, 1, nullptr},
        parseCase{"optional and starred elements count nothing", "A?B*C", simple, 1, nullptr},
        parseCase{"every class is one byte", ".~@#$%&", simple, 7, nullptr},
        parseCase{"the set of a closing bracket", "[]]", simple, 1, nullptr},
        parseCase{"a hyphen before the closing bracket", "[a-]", simple, 1, nullptr},
        parseCase{"chained range bounds", "[0-5-9]", simple, 1, nullptr},
        parseCase{"a closing brace outside a count", "A}", full, 2, nullptr},
        parseCase{"a double quote inside an unquoted pattern", "A\"B", simple, 3, nullptr},
        parseCase{"escaped specials in a quoted pattern", "\"\\*\\[\\(\\|\"", full, 4, nullptr},
        parseCase{"an escaped quote", "\"\\\"\"", simple, 1, nullptr},
        parseCase{"groups nested a few deep", "((((A))))B", simple, 2, nullptr}));

// An unquoted comma ends the field, so "A{2,3}" is cut to "A{2" and gives missing '}', and "[a,b]"
// gives missing ']'. Counts of 0, 1, 0 to 1, reversed bounds and 2147483647 are out of range,
// while 2 and 2147483646 pass among the accepted cases. Forty nested groups are too deep where
// four are not.
INSTANTIATE_TEST_SUITE_P(
    malformed, patternValues,
    ::testing::Values(
        parseCase{"an empty value", "", simple, 0, "malformed pattern (empty)"},
        parseCase{"only blanks", "   ", simple, 0, "malformed pattern (empty)"},
        parseCase{"an empty quoted pattern", "\"\"", simple, 0, "malformed pattern (empty)"},
        parseCase{"a comma first", ",A", simple, 0, "malformed pattern (empty)"},
        parseCase{"no closing quote", "\"AB", simple, 0, "malformed pattern (missing closing quote)"},
        parseCase{"a short hexadecimal escape", "\"\\x4\"", simple, 0, "malformed pattern (bad escape)"},
        parseCase{"text after the closing quote", "\"A\" B", simple, 0,
                  "malformed pattern (text after the closing quote)"},
        parseCase{"a star first", "*A", simple, 0, "malformed pattern (repetition without an element)"},
        parseCase{"a plus first", "+", simple, 0, "malformed pattern (repetition without an element)"},
        parseCase{"two repetitions in a row", "A+?", simple, 0, "malformed pattern (repetition without an element)"},
        parseCase{"a brace first in the full variant", "{2}", full, 0,
                  "malformed pattern (repetition without an element)"},
        parseCase{"a closing parenthesis alone", ")", simple, 0, "malformed pattern (')' without '(')"},
        parseCase{"a group left open", "(AB", simple, 0, "malformed pattern (missing ')')"},
        parseCase{"an empty second alternative in a group", "(AB|)", simple, 0,
                  "malformed pattern (an alternative matches no byte)"},
        parseCase{"an empty group", "()", simple, 0, "malformed pattern (an alternative matches no byte)"},
        parseCase{"a pattern that can match nothing", "A?", simple, 0,
                  "malformed pattern (an alternative matches no byte)"},
        parseCase{"an opening and a closing bracket", "[]", simple, 0, "malformed pattern (missing ']')"},
        parseCase{"a negated set left open", "[^", simple, 0, "malformed pattern (missing ']')"},
        parseCase{"the quote inside a set", "\"[a\"]", simple, 0, "malformed pattern (missing ']')"},
        parseCase{"the comma inside an unquoted set", "[a,b]", simple, 0, "malformed pattern (missing ']')"},
        parseCase{"equal range bounds", "[5-5]", simple, 0, "malformed pattern (range bounds not increasing)"},
        parseCase{"decreasing range bounds", "[9-0]", simple, 0, "malformed pattern (range bounds not increasing)"},
        parseCase{"a chain that turns back", "[0-5-3]", simple, 0, "malformed pattern (range bounds not increasing)"},
        parseCase{"a count of one", "A{1}", full, 0, "malformed pattern (count out of range)"},
        parseCase{"a count of zero to one", "\"A{0,1}\"", full, 0, "malformed pattern (count out of range)"},
        parseCase{"a count of zero", "A{0}", full, 0, "malformed pattern (count out of range)"},
        parseCase{"a count whose bounds are reversed", "\"A{3,2}\"", full, 0, "malformed pattern (count out of range)"},
        parseCase{"a count too large", "A{2147483647}", full, 0, "malformed pattern (count out of range)"},
        parseCase{"a count far too large", "A{99999999999999999999}", full, 0, "malformed pattern (count out of range)"},
        parseCase{"a count without a number", "A{}", full, 0, "malformed pattern (count without a number)"},
        parseCase{"a count starting with a blank", "A{ 2}", full, 0, "malformed pattern (count without a number)"},
        parseCase{"a count left open", "A{2", full, 0, "malformed pattern (missing '}')"},
        parseCase{"an unquoted count cut by its comma", "A{2,3}", full, 0, "malformed pattern (missing '}')"},
        parseCase{"groups nested too deep", std::string(40, '(') + "A" + std::string(40, ')'), simple, 0,
                  "malformed pattern (groups nested too deeply)"}));

// next is where position must be after the field.
struct fieldCase {
    const char* what;
    std::string value;
    gfieldResult result;
    uint32_t next;
};

void PrintTo(const fieldCase& c, std::ostream* out) { *out << c.what; }

class patternFields : public ::testing::TestWithParam<fieldCase> {};

// In "AB , CD" the position stops at 5, on C, past the comma and the blank after it. In "\"A,B\"
// ,\tCD" the quoted comma belongs to the pattern, and the field ends at 9 after the blanks, the
// comma and the tab. "AB," ends at 3 with fieldMore though nothing follows.
TEST_P(patternFields, endAtTheCommaAndMovePastTheBlanksAfterIt) {
    const fieldCase& c = GetParam();
    gbytePattern pattern;
    uint32_t position = 0;
    EXPECT_EQ(parsePattern(gstr(c.value), position, full, pattern).result, c.result);
    EXPECT_EQ(position, c.next);
}

INSTANTIATE_TEST_SUITE_P(
    values, patternFields,
    ::testing::Values(fieldCase{"unquoted, then a field", "AB , CD", fieldMore, 5},
                      fieldCase{"quoted, blanks, then a field", "\"A,B\"  ,\tCD", fieldMore, 9},
                      fieldCase{"a trailing comma", "AB,", fieldMore, 3},
                      fieldCase{"leading blanks, quoted, trailing blanks", "  \"AB\"  ", fieldLast, 8}));

TEST(patternFields, continueFromAGivenPosition) {
    const gstr value("7, #{2}X, more");
    gbytePattern pattern;
    // Starts on # in "7, #{2}X, more", after the first field.
    uint32_t position = 3;
    EXPECT_EQ(parsePattern(value, position, full, pattern).result, fieldMore);
    // Position 10 is on m, past the comma at 8 and the blank at 9.
    EXPECT_EQ(position, 10u);
    // # twice and X once give a minimum length of 3.
    EXPECT_EQ(pattern.minimumLength(), 3);
}

TEST(patternFields, leaveTheEarlierPatternAloneWhenMalformed) {
    gbytePattern pattern;
    uint32_t position = 0;
    ASSERT_EQ(parsePattern(gstr("ABC"), position, simple, pattern).result, fieldLast);
    position = 0;
    // "[A" is malformed for its missing ']'.
    EXPECT_EQ(parsePattern(gstr("[A"), position, simple, pattern).result, fieldMalformed);
    // The failed parse left the first pattern, ABC, with its length of 3.
    EXPECT_EQ(pattern.minimumLength(), 3);
}

}  // namespace
}  // namespace korval

// Tests of the text built-in functions and the check characters: parts of strings at
// their limits, searching, single bytes, the two decoders with their malformed inputs,
// and the known check characters of "abc".
#include "scl/sclTextFunctions.h"

#include <gtest/gtest.h>

#include <string>

#include "scl/sclCheckCharacters.h"

namespace korval {
namespace {

// Copies the whole view, so embedded NUL bytes stay and count in the comparison.
std::string bytes(const gstr& s) { return std::string(s.view()); }

TEST(TextParts, leftAndRightTakeAllBytesWhenAskedForMore) {
    EXPECT_EQ(bytes(sclLeft("abc", 2)), "ab");
    // A count larger than the text, here the largest uint32_t, returns all three bytes.
    EXPECT_EQ(bytes(sclLeft("abc", 4294967295u)), "abc");
    EXPECT_EQ(bytes(sclRight("abc", 2)), "bc");
    EXPECT_EQ(bytes(sclRight("abc", 9)), "abc");
    EXPECT_EQ(bytes(sclLeft("abc", 0)), "");
    // A zero count gives an empty string that is not null.
    EXPECT_FALSE(sclLeft("abc", 0).isNull());
}

// The start counts from 1: ("abcdef", 2, 3) takes bytes 2 to 4, "bcd". A start of 7 is past the
// six bytes and gives "".
TEST(TextParts, middleCountsFromOneAndStopsAtTheEnd) {
    EXPECT_EQ(bytes(sclMiddle("abcdef", 2, 3)), "bcd");
    EXPECT_EQ(bytes(sclMiddle("abcdef", 5, 9)), "ef");
    EXPECT_EQ(bytes(sclMiddle("abcdef", 6, 1)), "f");
    EXPECT_EQ(bytes(sclMiddle("abcdef", 7, 1)), "");
    EXPECT_EQ(bytes(sclMiddle("abcdef", 2, 0)), "");
}

TEST(TextParts, partsKeepNulBytes) {
    // Built with an explicit length of 3, so the NUL byte is part of the text.
    const gstr withNul("a\0b", 3);
    EXPECT_EQ(bytes(sclRight(withNul, 2)), std::string("\0b", 2));
    // The NUL counts as a byte, so "b" is found at position 3.
    EXPECT_EQ(sclPosition(withNul, "b"), 3);
}

// An empty needle is found at 1, even in an empty text; a needle longer than the text is absent.
TEST(TextSearch, positionIsFromOneWithOneForEmptyAndMinusOneForAbsent) {
    EXPECT_EQ(sclPosition("abc", ""), 1);
    EXPECT_EQ(sclPosition("abc", "d"), -1);
    // The first match wins: "ca" starts at byte 3 of "abcabc".
    EXPECT_EQ(sclPosition("abcabc", "ca"), 3);
    EXPECT_EQ(sclPosition("", ""), 1);
    EXPECT_EQ(sclPosition("ab", "abc"), -1);
}

TEST(SingleBytes, characterTakesTheByteModulo256) {
    EXPECT_EQ(bytes(sclCharacter(65)), "A");
    // -1 modulo 256 is 255, so the byte is FF.
    EXPECT_EQ(bytes(sclCharacter(-1)), "\xFF");
    EXPECT_EQ(bytes(sclCharacter(0)), std::string(1, '\0'));
}

// Only the first byte is read: FF is 255 unsigned and -1 signed. An empty text gives 0 both ways.
TEST(SingleBytes, codesReadTheFirstByteUnsignedOrSigned) {
    EXPECT_EQ(sclUnsignedCode("\xFFx"), 255);
    EXPECT_EQ(sclSignedCode("\xFFx"), -1);
    EXPECT_EQ(sclSignedCode("\x80"), -128);
    EXPECT_EQ(sclSignedCode("A"), 65);
    EXPECT_EQ(sclUnsignedCode(""), 0);
    EXPECT_EQ(sclSignedCode(""), 0);
}

// One decoder case: the input text, and either its decoded bytes or a refusal.
struct DecodeCase {
    std::string text;
    std::string result;  // empty with valid false: error 29 expected
    bool valid;
};

// Lets gtest print a case by its input text.
std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << '"' << c.text << '"'; }

class Unescaping : public ::testing::TestWithParam<DecodeCase> {};

// ASSERT stops the case before value() or fault() is read on the wrong side of the result.
TEST_P(Unescaping, replacesEverySequenceOrRefusesAMalformedOne) {
    const DecodeCase& c = GetParam();
    const sclResult<gstr> outcome = sclUnescape(gstr(c.text));
    ASSERT_EQ(outcome.failed(), !c.valid);
    if (c.valid) {
        EXPECT_EQ(bytes(outcome.value()), c.result);
    } else {
        EXPECT_EQ(outcome.fault().number, sclErr::illegalValue);
    }
}

// A backslash before an unlisted character keeps that character (\q gives q). \x takes exactly two
// hex digits of either case. A lone final backslash, one digit, a non-hex digit or no digits fail
// with illegalValue.
INSTANTIATE_TEST_SUITE_P(Escapes, Unescaping, ::testing::Values(
    DecodeCase{"plain", "plain", true},
    DecodeCase{"", "", true},
    DecodeCase{R"(a\r\nb)", "a\r\nb", true},
    DecodeCase{R"(\0\b\f\t\v)", std::string("\0\b\f\t\v", 5), true},
    DecodeCase{R"(\x41\x7a\xFf)", "Az\xFF", true},
    DecodeCase{R"(\\\"\q)", "\\\"q", true},
    DecodeCase{R"(end\)", "", false},
    DecodeCase{R"(\x4)", "", false},
    DecodeCase{R"(\x4g)", "", false},
    DecodeCase{R"(\x)", "", false}));

class HexPairs : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(HexPairs, giveTheirBytesOrRefuseTheLayout) {
    const DecodeCase& c = GetParam();
    const sclResult<gstr> outcome = sclBytesFromHexPairs(gstr(c.text));
    ASSERT_EQ(outcome.failed(), !c.valid);
    if (c.valid) {
        EXPECT_EQ(bytes(outcome.value()), c.result);
    } else {
        EXPECT_EQ(outcome.fault().number, sclErr::illegalValue);
    }
}

// Pairs must be separated by exactly one space. A double space, no separator, a dash, a trailing
// space, a non-hex digit or an odd digit fail; an empty text gives no bytes.
INSTANTIATE_TEST_SUITE_P(Layouts, HexPairs, ::testing::Values(
    DecodeCase{"41 42", "AB", true},
    DecodeCase{"41 42 43", "ABC", true},
    DecodeCase{"ff 0A", "\xFF\n", true},
    DecodeCase{"00", std::string(1, '\0'), true},
    DecodeCase{"", "", true},
    DecodeCase{"41  42", "", false},
    DecodeCase{"4142", "", false},
    DecodeCase{"41-42", "", false},
    DecodeCase{"4G", "", false},
    DecodeCase{"41 ", "", false},
    DecodeCase{"4", "", false}));

TEST(CheckCharacters, ofAbcAreTheKnownBytes) {
    // 97 + 98 + 99 = 294, which leaves 38, "&", modulo 256.
    EXPECT_EQ(bytes(sclChecksumCharacter("abc")), "&");
    EXPECT_EQ(bytes(sclLrcCharacter("abc")), "`");
    EXPECT_EQ(bytes(sclMiteqCharacter("abc")), "(");
}

// With no bytes, the checksum and LRC give NUL and the Miteq character gives a space.
TEST(CheckCharacters, ofAnEmptyStringAreZeroOrBlank) {
    EXPECT_EQ(bytes(sclChecksumCharacter("")), std::string(1, '\0'));
    EXPECT_EQ(bytes(sclLrcCharacter("")), std::string(1, '\0'));
    EXPECT_EQ(bytes(sclMiteqCharacter("")), " ");
}

TEST(CheckCharacters, wrapWhereTheirTotalsOverflow) {
    // 255 + 2 = 257 wraps to 1. For the LRC, FF and 0F give F0.
    EXPECT_EQ(bytes(sclChecksumCharacter("\xFF\x02")), std::string(1, '\x01'));
    EXPECT_EQ(bytes(sclLrcCharacter("\xFF\x0F")), "\xF0");
    // A byte above 127 counts as negative: 255 is -1, and -1 - 32 wraps to 4294967263,
    // which is 68 modulo 95; NUL gives -32, 4294967264, 69 modulo 95.
    EXPECT_EQ(bytes(sclMiteqCharacter("\xFF")), std::string(1, 32 + 68));
    EXPECT_EQ(bytes(sclMiteqCharacter(gstr(std::string_view("\0", 1)))), std::string(1, 32 + 69));
}

// Every byte value, repeated three times, must give a Miteq character from space to tilde.
TEST(CheckCharacters, miteqIsAlwaysPrintable) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string text(3, static_cast<char>(byte));
        const char c = sclMiteqCharacter(gstr(text))[0];
        EXPECT_GE(c, ' ') << byte;
        EXPECT_LE(c, '~') << byte;
    }
}

}  // namespace
}  // namespace korval

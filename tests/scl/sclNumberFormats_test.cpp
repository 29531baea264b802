// Tests of the number formats of the built-in functions: written numbers read from
// text, the shortest and fixed decimal texts, digits in base 16, 8 and 2, packed BCD
// and the byte-order readers and writers, with their overflow limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scl/sclNumbersFromText.h"
#include "scl/sclTextFromNumbers.h"

namespace korval {
namespace {

using Order = sclByteOrder;
using Sign = sclSignedness;

// bytes copies a gstr into std::string so comparisons show embedded zero and high bytes; text goes
// through string_view so a length-counted string keeps a leading '\0' that a C literal would end
// at.
std::string bytes(const gstr& s) { return std::string(s.view()); }
gstr text(const std::string& s) { return gstr(std::string_view(s)); }

// sclDecimalValue skips leading blanks, tab included, reads the longest number it can and ignores
// the rest. Text without digits gives 0, and "1e" with no exponent digits leaves 1.
TEST(WrittenNumbers, decimalSkipsBlanksAndStopsAtTheFirstForeignCharacter) {
    EXPECT_EQ(sclDecimalValue("  12.5xyz", '.'), 12.5);
    EXPECT_EQ(sclDecimalValue("\t-3e2", '.'), -300);
    EXPECT_EQ(sclDecimalValue("+7", '.'), 7);
    EXPECT_EQ(sclDecimalValue("abc", '.'), 0);
    EXPECT_EQ(sclDecimalValue("1e", '.'), 1);
    EXPECT_EQ(sclDecimalValue("", '.'), 0);
}

// Only the given character starts the fraction: "1,5" read with '.' stops at the comma and gives
// 1.
TEST(WrittenNumbers, decimalFollowsTheGivenDecimalPoint) {
    EXPECT_EQ(sclDecimalValue("1,5", ','), 1.5);
    EXPECT_EQ(sclDecimalValue("1,5", '.'), 1);
    EXPECT_EQ(sclDecimalValue("1.5", ','), 1);
}

// $ reads base 16, % base 2 and & base 8: "$FF" is 255, "%101" is 5, "&17" is 15. A sign may come
// before the prefix after blanks. Without a prefix the text is decimal with '.' only, so "2,5"
// gives 2.
TEST(WrittenNumbers, prefixedReadsTheLiteralPrefixesWithAPoint) {
    EXPECT_EQ(sclPrefixedValue("$FF"), 255);
    EXPECT_EQ(sclPrefixedValue("%101"), 5);
    EXPECT_EQ(sclPrefixedValue("&17"), 15);
    EXPECT_EQ(sclPrefixedValue(" -$10"), -16);
    EXPECT_EQ(sclPrefixedValue("2.5"), 2.5);
    EXPECT_EQ(sclPrefixedValue("2,5"), 2);
}

// Digits are read until one falls outside the base: "18" in base 8 stops at 8 and gives 1, and
// "12.5" in base 16 gives 0x12 = 18. Letters count in either case, and in "1E" the E is a digit,
// so it gives 30.
TEST(WrittenNumbers, inABaseStopAtTheFirstDigitOutsideIt) {
    EXPECT_EQ(sclValueInBase("ff", 16), 255);
    EXPECT_EQ(sclValueInBase(" -1A", 16), -26);
    EXPECT_EQ(sclValueInBase("1E", 16), 30);
    EXPECT_EQ(sclValueInBase("12.5", 16), 18);
    EXPECT_EQ(sclValueInBase("17", 8), 15);
    EXPECT_EQ(sclValueInBase("18", 8), 1);
    EXPECT_EQ(sclValueInBase("101", 2), 5);
    EXPECT_EQ(sclValueInBase("102", 2), 2);
    EXPECT_EQ(sclValueInBase("xyz", 16), 0);
}

// Each byte holds two digits, its high half first: \x12\x34 gives 12 then 34, so 1234. A half-byte
// above 9 is used as its value: \x1F is 1 × 10 + 15 = 25.
TEST(PackedBcd, readsTwoDigitsPerByteFirstByteMostSignificant) {
    EXPECT_EQ(sclPackedBcdValue("\x12\x34").value(), 1234);
    EXPECT_EQ(sclPackedBcdValue(text(std::string("\0\x05", 2))).value(), 5);
    EXPECT_EQ(sclPackedBcdValue("\x1F").value(), 25);  // a half-byte above 9 counts as it is
    EXPECT_EQ(sclPackedBcdValue("").value(), 0);
}

// 154 bytes of \x99 make 308 nines, just under 1e308, which a double holds; a 155th byte would
// need two more digits, past the double's limit, so that length fails with overflow.
TEST(PackedBcd, overflowsOnlyWhenTheValueIsAlreadyTooLargeForTheNextByte) {
    EXPECT_FALSE(sclPackedBcdValue(text(std::string(154, '\x99'))).failed());
    const sclResult<double> tooLong = sclPackedBcdValue(text(std::string(155, '\x99')));
    ASSERT_TRUE(tooLong.failed());
    EXPECT_EQ(tooLong.fault().number, sclErr::overflow);
}

// Only the lowest digits that fit are kept: 1234 in one byte is \x34, and 5 in three bytes is
// padded with zero bytes in front. -0.4 rounds to zero and is written as \0 rather than refused.
// 98765432 in 4 bytes reads back unchanged.
TEST(PackedBcd, writesTheLowDigitsIntoTheLastBytes) {
    EXPECT_EQ(bytes(sclPackedBcdText(1234, 2).value()), "\x12\x34");
    EXPECT_EQ(bytes(sclPackedBcdText(1234, 1).value()), "\x34");
    EXPECT_EQ(bytes(sclPackedBcdText(5, 3).value()), std::string("\0\0\x05", 3));
    EXPECT_EQ(bytes(sclPackedBcdText(-0.4, 1).value()), std::string(1, '\0'));
    EXPECT_EQ(sclPackedBcdValue(sclPackedBcdText(98765432, 4).value()).value(), 98765432);
}

// A negative value fails with illegalValue at argument 0, the value itself.
TEST(PackedBcd, refusesANegativeValue) {
    const sclResult<gstr> negative = sclPackedBcdText(-1, 1);
    ASSERT_TRUE(negative.failed());
    EXPECT_EQ(negative.fault().number, sclErr::illegalValue);
    EXPECT_EQ(negative.fault().argument, 0);
}

// One reading: the bytes, their order and signedness, and the value expected.
struct BinaryReadCase {
    std::string bytes;
    Order order;
    Sign sign;
    double value;
};

class BinaryReading : public ::testing::TestWithParam<BinaryReadCase> {};

TEST_P(BinaryReading, givesTheValueOfTheBytes) {
    const BinaryReadCase& c = GetParam();
    const sclResult<double> outcome = sclBinaryValue(text(c.bytes), c.order, c.sign);
    ASSERT_FALSE(outcome.failed());
    EXPECT_EQ(outcome.value(), c.value);
}

// \x01\x02 most significant first is 1 × 256 + 2 = 258, and least significant first it is 2 × 256
// + 1 = 513. In two's complement \xFF\xFE is 65534 − 65536 = −2. No bytes at all give 0.
INSTANTIATE_TEST_SUITE_P(ByteOrders, BinaryReading, ::testing::Values(
    BinaryReadCase{"\x01\x02", Order::mostSignificantFirst, Sign::unsignedValue, 258},
    BinaryReadCase{"\x01\x02", Order::leastSignificantFirst, Sign::unsignedValue, 513},
    BinaryReadCase{"\xFF\xFF", Order::mostSignificantFirst, Sign::unsignedValue, 65535},
    BinaryReadCase{"\xFF\xFF", Order::mostSignificantFirst, Sign::twosComplement, -1},
    BinaryReadCase{"\xFF\xFE", Order::mostSignificantFirst, Sign::twosComplement, -2},
    BinaryReadCase{"\x7F\xFF", Order::mostSignificantFirst, Sign::twosComplement, 32767},
    BinaryReadCase{"\xFE\xFF", Order::leastSignificantFirst, Sign::twosComplement, -2},
    BinaryReadCase{"\xFF\x7F", Order::leastSignificantFirst, Sign::twosComplement, 32767},
    BinaryReadCase{"\x80", Order::mostSignificantFirst, Sign::twosComplement, -128},
    BinaryReadCase{"", Order::leastSignificantFirst, Sign::twosComplement, 0}));

// 127 bytes of \xFF are 2^1016 − 1, which a double holds, while 128 reach 2^1024 and overflow in
// either order. With a zero byte leading, most significant first, 128 bytes still total 2^1016 −
// 1.
TEST(BinaryReading, overflowsWhenTheValueReachesTheLimitBeforeTheNextByte) {
    EXPECT_FALSE(sclBinaryValue(text(std::string(127, '\xFF')), Order::mostSignificantFirst, Sign::unsignedValue).failed());
    const sclResult<double> full = sclBinaryValue(text(std::string(128, '\xFF')), Order::leastSignificantFirst, Sign::unsignedValue);
    ASSERT_TRUE(full.failed());
    EXPECT_EQ(full.fault().number, sclErr::overflow);
    // Leading zero bytes keep the value small: the same length does not overflow.
    EXPECT_FALSE(sclBinaryValue(text(std::string(1, '\0') + std::string(127, '\xFF')), Order::mostSignificantFirst,
                                Sign::unsignedValue).failed());
}

// The low bytes of the rounded value are written: 65536 + 258 in two bytes drops the 65536 and
// gives 01 02, and 257.6 rounds to 258, whose low byte is 02. A negative value is written in two's
// complement over the width, so -256 least significant first is 00 FF.
TEST(BinaryWriting, putsTheBytesInEitherOrderWithTwosComplement) {
    EXPECT_EQ(bytes(sclBinaryText(258, 2, Order::mostSignificantFirst)), "\x01\x02");
    EXPECT_EQ(bytes(sclBinaryText(258, 2, Order::leastSignificantFirst)), "\x02\x01");
    EXPECT_EQ(bytes(sclBinaryText(-1, 2, Order::mostSignificantFirst)), "\xFF\xFF");
    EXPECT_EQ(bytes(sclBinaryText(-2, 3, Order::mostSignificantFirst)), "\xFF\xFF\xFE");
    EXPECT_EQ(bytes(sclBinaryText(-256, 2, Order::leastSignificantFirst)), std::string("\0\xFF", 2));
    EXPECT_EQ(bytes(sclBinaryText(65536 + 258, 2, Order::mostSignificantFirst)), "\x01\x02");
    EXPECT_EQ(bytes(sclBinaryText(257.6, 1, Order::mostSignificantFirst)), "\x02");
}

// Unsigned values up to 2^32 − 1 survive four bytes, and their negatives survive six bytes of
// two's complement, in both orders.
TEST(BinaryWriting, readsBackThroughTheMatchingReader) {
    for (double x : {0.0, 1.0, 4660.0, 16777215.0, 4294967295.0}) {
        for (Order order : {Order::mostSignificantFirst, Order::leastSignificantFirst}) {
            EXPECT_EQ(sclBinaryValue(sclBinaryText(x, 4, order), order, Sign::unsignedValue).value(), x);
            EXPECT_EQ(sclBinaryValue(sclBinaryText(-x, 6, order), order, Sign::twosComplement).value(), -x);
        }
    }
}

// At most eleven significant digits: 1/3 gives eleven 3s. 123456789 stays plain while 1e9 switches
// to "1e+9", and 0.00001 stays plain while 0.000001 becomes "1e-6". The decimal point is the
// character given.
TEST(ShortestText, hasElevenDigitsAtMostAndTheGivenDecimalPoint) {
    EXPECT_EQ(bytes(sclNumberText(1.0 / 3, '.')), "0.33333333333");
    EXPECT_EQ(bytes(sclNumberText(1.0 / 3, ',')), "0,33333333333");
    EXPECT_EQ(bytes(sclNumberText(1e9, '.')), "1e+9");
    EXPECT_EQ(bytes(sclNumberText(123456789, '.')), "123456789");
    EXPECT_EQ(bytes(sclNumberText(0.00001, '.')), "0.00001");
    EXPECT_EQ(bytes(sclNumberText(0.000001, '.')), "1e-6");
    EXPECT_EQ(bytes(sclNumberText(0, '.')), "0");
    EXPECT_EQ(bytes(sclNumberText(-2.5, '.')), "-2.5");
}

// sclFixedText takes value, integer digits and decimals. Integer digits are padded with zeros or
// cut to the lowest ones, so 12345 with 3 gives "345", and the sign adds a character, as in "-05".
// 2.999 rounds up into "3.00". With no integer digits only ".14" stays. 100 and 100 give 100 + 1 +
// 100 = 201 characters.
TEST(FixedText, padsOrCutsTheIntegerDigitsOnTheLeft) {
    EXPECT_EQ(bytes(sclFixedText(3.14159, 3, 2).value()), "003.14");
    EXPECT_EQ(bytes(sclFixedText(12345, 3, 0).value()), "345");
    EXPECT_EQ(bytes(sclFixedText(-5, 2, 0).value()), "-05");
    EXPECT_EQ(bytes(sclFixedText(2.999, 1, 2).value()), "3.00");
    EXPECT_EQ(bytes(sclFixedText(3.14159, 0, 2).value()), ".14");
    EXPECT_EQ(bytes(sclFixedText(7, 0, 0).value()), "");
    EXPECT_EQ(sclFixedText(7, 100, 100).value().length(), 201u);
}

// HUGE_VAL fills every digit of the field with 9 and keeps the sign.
TEST(FixedText, fillsTheFieldWithNinesForTheOverflowValue) {
    EXPECT_EQ(bytes(sclFixedText(HUGE_VAL, 3, 2).value()), "999.99");
    EXPECT_EQ(bytes(sclFixedText(-HUGE_VAL, 2, 0).value()), "-99");
}

// The other writers fill their field with their highest digit in the same way: F, the byte \xFF,
// and the byte \x99.
TEST(DigitText, fillsTheFieldWithTheHighestDigitForTheOverflowValue) {
    EXPECT_EQ(bytes(sclDigitsText(HUGE_VAL, 3, 16)), "FFF");
    EXPECT_EQ(bytes(sclBinaryText(HUGE_VAL, 2, Order::mostSignificantFirst)), "\xFF\xFF");
    EXPECT_EQ(bytes(sclPackedBcdText(HUGE_VAL, 1).value()), "\x99");
}

// The fault names the argument over 100: 1 for the width and 2 for the decimals.
TEST(FixedText, refusesAWidthOrDecimalsAbove100AtThatArgument) {
    const sclResult<gstr> wide = sclFixedText(7, 101, 0);
    ASSERT_TRUE(wide.failed());
    EXPECT_EQ(wide.fault().number, sclErr::illegalValue);
    EXPECT_EQ(wide.fault().argument, 1);
    const sclResult<gstr> precise = sclFixedText(7, 0, 101);
    ASSERT_TRUE(precise.failed());
    EXPECT_EQ(precise.fault().argument, 2);
}

TEST(DigitText, writesExactlyTheCountOfDigitsOfTheRoundedMagnitude) {
    EXPECT_EQ(bytes(sclDigitsText(255, 4, 16)), "00FF");
    EXPECT_EQ(bytes(sclDigitsText(255, 1, 16, sclDigitCase::lower)), "f");
    EXPECT_EQ(bytes(sclDigitsText(-255, 2, 16)), "-FF");
    EXPECT_EQ(bytes(sclDigitsText(5, 8, 2)), "00000101");
    EXPECT_EQ(bytes(sclDigitsText(8, 3, 8)), "010");
    EXPECT_EQ(bytes(sclDigitsText(254.5, 2, 16)), "FF");
    EXPECT_EQ(bytes(sclDigitsText(4096, 2, 16)), "00");
    EXPECT_EQ(bytes(sclDigitsText(1152921504606846976.0, 16, 16)), "1000000000000000");
    EXPECT_EQ(bytes(sclDigitsText(43981, 4, 16, sclDigitCase::lower)), "abcd");
}

}  // namespace
}  // namespace korval

// Number decodings of source TYPEs: known answers for every encoding, the text
// encodings' blanks and overflow limits, and the field lengths each one accepts.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "registers/numberDecoding.h"

namespace korval {
namespace {

using T = gnumberType;

// bytes is a std::string so that NUL bytes can be part of a case, written with the s suffix. A
// missing expected value means decodeNumber must refuse the input.
struct decodingCase {
    T type;
    std::string bytes;
    std::optional<int64_t> expected;  // the 32-bit result read as signed when the type is signed
};

// Prints the type as its integer, then each byte in hex, so a failing case can be told apart from
// its neighbours.
void PrintTo(const decodingCase& c, std::ostream* out) {
    *out << static_cast<int>(c.type) << " on";
    for (unsigned char b : c.bytes) *out << ' ' << std::hex << static_cast<int>(b);
}

class numberDecodings : public ::testing::TestWithParam<decodingCase> {};

TEST_P(numberDecodings, giveTheirKnownAnswer) {
    const decodingCase& c = GetParam();
    std::optional<uint32_t> got =
        decodeNumber(c.type, reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) return;
    // Signed types reinterpret the 32-bit result as int32_t, so 0xFFFFFFFE compares as -2.
    // Unsigned types widen as they are.
    const int64_t value = isSignedNumberType(c.type) ? int64_t{static_cast<int32_t>(*got)} : int64_t{*got};
    EXPECT_EQ(value, *c.expected);
}

using std::string_literals::operator""s;

INSTANTIATE_TEST_SUITE_P(
    binary, numberDecodings,
    ::testing::Values(decodingCase{T::byte, "\xC8\x01", 200}, decodingCase{T::byte, "", std::nullopt},
                      decodingCase{T::signedByte, "\xFF", -1}, decodingCase{T::signedByte, "\x7F", 127},
                      decodingCase{T::signedByte, "\x80", -128},
                      decodingCase{T::bigEndian, "\x01\x02", 513}, decodingCase{T::littleEndian, "\x01\x02", 258},
                      decodingCase{T::signedBigEndian, "\xFF\x7F", 32767},
                      decodingCase{T::signedBigEndian, "\x00\x80"s, -32768},
                      decodingCase{T::signedLittleEndian, "\x80\x00"s, -32768},
                      decodingCase{T::signedLittleEndian, "\x7F\xFF", 32767},
                      decodingCase{T::bigEndian, "\x01\x02\x03", 0x030201},
                      decodingCase{T::signedBigEndian, "\x00\x00\xFF"s, -65536},
                      decodingCase{T::littleEndian, "\xDE\xAD\xBE\xEF", 0xDEADBEEF},
                      decodingCase{T::signedLittleEndian, "\xFF\xFF\xFF\xFE", -2},
                      decodingCase{T::bigEndian, "\x01\x02\x03\x04\x05", std::nullopt},
                      decodingCase{T::bcd, "\x12\x34", 1234}, decodingCase{T::bcd, "", 0},
                      decodingCase{T::bcd, "\x1A", 20},  // a nibble above 9 counts as it is
                      decodingCase{T::bcd, "\x42\x94\x96\x71\x99", 4294967199},
                      decodingCase{T::bcd, "\x42\x94\x96\x72\x00"s, std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    text, numberDecodings,
    ::testing::Values(decodingCase{T::decimal, "  42\r", 42}, decodingCase{T::decimal, "   ", std::nullopt},
                      decodingCase{T::decimal, "", std::nullopt}, decodingCase{T::decimal, "\t42", std::nullopt},
                      decodingCase{T::decimal, "-5", std::nullopt}, decodingCase{T::decimal, "12ab34", 12},
                      decodingCase{T::decimal, "4294967295", 4294967295},
                      decodingCase{T::decimal, "4294967296", std::nullopt},
                      decodingCase{T::decimal, "00000000000000000000042", 42},
                      decodingCase{T::hex, "1f", 31}, decodingCase{T::hex, "FfFf", 65535},
                      decodingCase{T::hex, "G1", std::nullopt}, decodingCase{T::hex, "FFFFFFFF", 0xFFFFFFFF},
                      decodingCase{T::hex, "100000000", std::nullopt},
                      decodingCase{T::octal, "777", 511}, decodingCase{T::octal, "78", 7},
                      decodingCase{T::octal, "37777777777", 0xFFFFFFFF},
                      decodingCase{T::octal, "40000000000", std::nullopt},
                      decodingCase{T::binary, " 1012", 5}, decodingCase{T::binary, "2", std::nullopt},
                      decodingCase{T::binary, std::string(32, '1'), 0xFFFFFFFF},
                      decodingCase{T::binary, "1" + std::string(32, '0'), std::nullopt}));

TEST(numberTypeLengths, followTheEncoding) {
    // length is the field's LENGTH, with 0 meaning none was given. suits is whether
    // lengthSuitsNumberType must accept that pairing.
    struct lengthCase {
        T type;
        int32_t length;  // 0: no LENGTH
        bool suits;
    };
    // In this table, byte accepts no LENGTH or LENGTH 1, and the two-byte types accept 2 and 4 but
    // refuse 0, 1 and 5. bcd needs a LENGTH, and the text types accept none or 40.
    const lengthCase cases[] = {
        {T::byte, 0, true},         {T::byte, 1, true},           {T::signedByte, 2, false},
        {T::bigEndian, 0, false},   {T::bigEndian, 1, false},     {T::bigEndian, 2, true},
        {T::littleEndian, 4, true}, {T::signedBigEndian, 5, false}, {T::bcd, 0, false},
        {T::bcd, 9, true},          {T::decimal, 0, true},        {T::binary, 40, true},
    };
    for (const lengthCase& c : cases) {
        EXPECT_EQ(lengthSuitsNumberType(c.type, c.length), c.suits)
            << static_cast<int>(c.type) << " with LENGTH " << c.length;
    }
}

}  // namespace
}  // namespace korval

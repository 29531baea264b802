// The stream encoding primitives: their bytes on the wire and their faults.
#include <gtest/gtest.h>

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "net/fileStream.h"
#include "net/memoryStream.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// Turns every byte written so far into a string, so it can be compared with escaped literals.
std::string wire(const fmemoryStream& stream) { return {stream.bytes().begin(), stream.bytes().end()}; }

TEST(byteStream, longsTravelBigEndian) {
    fmemoryStream stream;
    // 0x01020304 goes out as 01 02 03 04, most significant byte first, followed by the single byte
    // FE.
    writeLong(stream, 0x01020304u);
    writeByte(stream, 0xFE);
    EXPECT_EQ(wire(stream), std::string("\x01\x02\x03\x04\xFE", 5));
    EXPECT_EQ(readLong(stream), 0x01020304u);
    EXPECT_EQ(readByte(stream), 0xFE);
}

TEST(byteStream, doublesAreTwentyThreeCharactersOfText) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1.0, "+1.000000000000000e+00 "},
        {-2.5e-300, "-2.500000000000000e-300"},
        {0.0, "+0.000000000000000e+00 "},
        {123456.789, "+1.234567890000000e+05 "},
    };
    // Each double takes exactly 23 text bytes. When the exponent has two digits, the text is
    // padded with a trailing space; -2.5e-300 fills all 23 with its three-digit exponent.
    for (const auto& c : cases) {
        fmemoryStream stream;
        writeDouble(stream, c.value);
        EXPECT_EQ(wire(stream), c.text);
        EXPECT_DOUBLE_EQ(readDouble(stream), c.value);
    }
}

TEST(byteStream, aDoubleIsWrittenAsPrintfWritesIt) {
    const double values[] = {0.0, -0.0, 1.0, -7.0, 10.0, 100.0, 120.0, 65535.0, 1000000.0, 12345678.0, 5e15, 1e15,
                             1234567890123456.0, 9999999999999999.0, 1e16, -1e17, 0.5, 1.0 / 3, -2.5e-300, 4.9e-324,
                             9007199254740993.0, HUGE_VAL, -HUGE_VAL};
    for (const double value : values) {
        char expected[32];
        // The format %-+23.15e always writes a sign and 15 decimals, left-justified in 23 columns.
        // The stream must match it byte for byte, including -0, the smallest subnormal and the
        // infinities.
        std::snprintf(expected, sizeof expected, "%-+23.15e", value);
        fmemoryStream stream;
        writeDouble(stream, value);
        EXPECT_EQ(wire(stream), std::string(expected)) << value;
    }
}

TEST(byteStream, doublesBeyondTheRangeReadAsInfinityAndGarbageAsZero) {
    fmemoryStream stream;
    writeDouble(stream, 1.7976931348623157e308);  // written rounded up, past the largest double
    // Raw 23-byte texts are written directly, bypassing writeDouble.
    stream.write("-9.999999999999999e+999", 23);
    stream.write("not a number at all!!!!", 23);
    // The rounded-up largest double and the e+999 text overflow and read as infinity with their
    // sign. Text holding no number reads as 0.
    EXPECT_EQ(readDouble(stream), HUGE_VAL);
    EXPECT_EQ(readDouble(stream), -HUGE_VAL);
    EXPECT_EQ(readDouble(stream), 0.0);
}

// The reader takes any 23 bytes as the C library reads them in the C locale,
// whichever way it gets there.
TEST(byteStream, aDoubleReadsAsTheCLibraryReadsItsText) {
    // Every text is exactly 23 bytes and probes odd input: a second sign, leading spaces, an
    // embedded null, a hex float, underflow, too many digits, stray characters, a high byte and a
    // capital E.
    const std::string texts[] = {
        "+1.000000000000000e+00 ", "-1.000000000000000e+00 ", "+-1.00000000000000e+00 ", "  +1.50000000000000e+00",
        std::string("+1.5\0xyz", 8) + std::string(15, ' '), "+1.5 trailing text     ", "+0x1p3                 ",
        "+4.940656458412465e-324", "+1.000000000000000e-400", "+9.007199254740993e+15 ", "-inf                   ",
        "+.5                    ", "1                      ", "+1.7976931348623157e308",
        "+9.007199254740992e+15 ", "+1.234567890123456e-07 ", "+1.234567890123456e-08 ", "-0.000000000000000e+00 ",
        "+3.000000000000000e+37 ", "+3.000000000000000e+38 ", "+1.000000000000000e+0x ", "+1.0000000000000001e+00",
        "+1.00000000:000000e+00 ", "+1.0000000/0000000e+00 ", "+1.00000000000\x80" "000e+00 ",
        "+9.999999999999999e+00 ", "+1.234567800000000e+07 ",
        "+1.000000000000000E+00 ",
    };
    // A freshly made C locale fixes the decimal point, so the process locale cannot change the
    // expected values.
    const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    for (const std::string& text : texts) {
        ASSERT_EQ(text.size(), 23u);
        fmemoryStream stream;
        stream.write(text.data(), 23);
        const double expected = strtod_l(text.c_str(), nullptr, cLocale);
        const double read = readDouble(stream);
        // memcmp compares bit patterns, so -0 against +0 fails here where == would pass.
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text << ": " << read << " != " << expected;
    }
    freelocale(cLocale);
}

TEST(byteStream, stringsCarryACheckedLengthAndNullIsNotEmpty) {
    fmemoryStream stream;
    writeString(stream, gstr());
    writeString(stream, gstr(""));
    writeString(stream, gstr("abc"));
    // A null string is FFFFFFFF. Otherwise two check bytes come before a two-byte length: for
    // "abc", 0x5555 ^ 3 = 0x5556 then 0x0003, and the empty string is 0x5555 0x0000.
    EXPECT_EQ(wire(stream), std::string("\xFF\xFF\xFF\xFF\x55\x55\x00\x00\x55\x56\x00\x03" "abc", 15));
    // Null and empty stay distinct after reading.
    EXPECT_TRUE(readString(stream).isNull());
    gstr empty = readString(stream);
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(readString(stream), "abc");
}

TEST(byteStream, longStringsAreCutToTheirLengthModuloSixtyFiveThousand) {
    fmemoryStream stream;
    // 65539 characters are sent with length 65539 mod 65536 = 3, and only those three bytes
    // follow, giving 4 + 3 bytes in all.
    writeString(stream, gstr(std::string(65536 + 3, 'x')));
    EXPECT_EQ(stream.bytes().size(), 4u + 3u);
    EXPECT_EQ(readString(stream), "xxx");
}

TEST(byteStream, aBadCheckHalfIsBadDataOrAnEmptyReadOfTheHeaderAlone) {
    // The check half 0x1234 does not match length 3, which would need 0x5556.
    const std::vector<uint8_t> bad = {0x12, 0x34, 0x00, 0x03, 'a', 'b', 'c'};
    fmemoryStream strict(bad);
    // The default check throws on a bad check half, while lenient returns a null string.
    EXPECT_THROW(readString(strict), fsocketError);
    fmemoryStream lenient(bad);
    EXPECT_TRUE(readString(lenient, gstringCheck::lenient).isNull());
    // Lenient reading consumed only the four header bytes and left abc unread.
    EXPECT_EQ(lenient.readPosition(), 4u);
}

TEST(byteStream, readingPastTheEndIsALostStream) {
    // The header promises 3 bytes, but only 1 follows.
    fmemoryStream stream(std::vector<uint8_t>{0x55, 0x56, 0x00, 0x03, 'a'});
    try {
        readString(stream);
        FAIL();
    } catch (fsocketError e) {
        // The shortfall shows up as fsocketLost, not as bad data.
        EXPECT_EQ(e, fsocketLost);
    }
}

TEST(fileStream, recordsRoundTripThroughAFileAndAShortFileIsLost) {
    std::string path = (test::freshFolder() / "record").string();
    {
        // The inner block ends out's lifetime before the file is read back.
        ffileStream out;
        ASSERT_TRUE(out.open(path, ffileStream::access::write));
        writeLong(out, 7);
        writeString(out, gstr("station"));
        writeDouble(out, -1.5);
    }
    ffileStream in;
    ASSERT_TRUE(in.open(path, ffileStream::access::read));
    EXPECT_EQ(readLong(in), 7u);
    EXPECT_EQ(readString(in), "station");
    EXPECT_EQ(readDouble(in), -1.5);
    // Reading one byte past the three records throws fsocketError.
    EXPECT_THROW(readByte(in), fsocketError);
    // Opening a path below a file gives false instead of throwing.
    EXPECT_FALSE(ffileStream().open(path + "/missing", ffileStream::access::read));
}

}  // namespace
}  // namespace korval

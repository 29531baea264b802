// Value fields: splitting at commas, quoting and escapes, and the integer, real,
// IPv4 and keyword forms with their range and syntax errors.
#include "stationfile/valueFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stationfile/stationKeywordIds.h"

namespace korval {
namespace {

using namespace std::string_literals;

// Wraps the whole std::string, NUL bytes included, as the value under test.
gstr text(const std::string& bytes) { return gstr(std::string_view(bytes)); }

struct FieldCase {
    std::string value;
    gfieldQuoting quoting;
    gfieldResult result;
    std::string field;
    uint32_t next;  // position after the call
};

TEST(valueFields, nextFieldSplitsQuotesAndDecodesEscapes) {
    const auto normal = gfieldQuoting::normal;
    // Position ends after the comma and the blanks that follow it: in " \"b,c\" ,  d" the comma
    // inside the quotes is kept, the comma at index 7 ends the field, and position lands on d at
    // 10; a last field leaves position at the value's length, and a malformed one leaves it at 0.
    const FieldCase cases[] = {
        {"", normal, fieldLast, "", 0},
        {"  abc  \t", normal, fieldLast, "abc", 8},
        {"a b , c", normal, fieldMore, "a b", 6},
        {",b", normal, fieldMore, "", 1},
        {"ab\"c\"", normal, fieldLast, "ab\"c\"", 5},
        {" \"b,c\" ,  d", normal, fieldMore, "b,c", 10},
        {"\"abc\"  ", normal, fieldLast, "abc", 7},
        {"\"\"", normal, fieldLast, "", 2},
        {"\"\\x41\\x6a\"", normal, fieldLast, "Aj", 10},
        {"\"\\x414\"", normal, fieldLast, "A4", 7},
        {"\"\\q\\\\\\\"\"", normal, fieldLast, "q\\\"", 8},
        {"\"\\0\\b\\t\\n\\v\\f\\r\"", normal, fieldLast, "\0\b\t\n\v\f\r"s, 16},
        {"\"a\0b\""s, normal, fieldLast, "a\0b"s, 5},
        {"a\0b,c"s, normal, fieldMore, "a\0b"s, 4},
        {"\"abc", normal, fieldMalformed, "", 0},
        {"\"abc\" x", normal, fieldMalformed, "", 0},
        {"\"abc\"x,", normal, fieldMalformed, "", 0},
        {"\"\\x4\"", normal, fieldMalformed, "", 0},
        {"\"\\x4g\"", normal, fieldMalformed, "", 0},
        {"\"\\x4", normal, fieldMalformed, "", 0},
        {"\"a\\", normal, fieldMalformed, "", 0},
        // An escaped backslash does not hide the quote after it; an escaped quote does.
        {"\"a\\\\\", b", normal, fieldMore, "a\\", 7},
        {"\"a\\\"\", b", normal, fieldMore, "a\"", 7},
        {"\"\\x\"", normal, fieldMalformed, "", 0},
        {"\"a long field of more than fifteen bytes, \\x41\"", normal, fieldLast,
         "a long field of more than fifteen bytes, A", 47},
        {" \"a\\x41,b", gfieldQuoting::raw, fieldLast, " \"aA,b", 9},
        {"a\\", gfieldQuoting::raw, fieldMalformed, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        gstr value = text(c.value);
        // The field starts out holding text, so a call that succeeds must replace it; after a
        // malformed result its contents are not checked.
        gstr field("untouched");
        uint32_t position = 0;
        EXPECT_EQ(nextField(value, position, field, c.quoting), c.result);
        EXPECT_EQ(position, c.next);
        if (c.result != fieldMalformed) {
            EXPECT_EQ(field.view(), c.field);
            EXPECT_FALSE(field.isNull());
        }
    }
}

TEST(valueFields, fieldsAreReadInTurnFromTheReturnedPositions) {
    // Three fields: a plain name, a quoted field holding a comma and escaped quotes, and a last
    // field with blanks around it.
    gstr value("Name , \"a, \\\"quoted\\\" text\"  ,  last  ");
    std::vector<std::string> fields;
    uint32_t position = 0;
    gfieldResult result;
    // Each call starts where the previous one left position; fieldMore means another field follows
    // and fieldLast ends the loop.
    do {
        gstr field;
        result = nextField(value, position, field);
        ASSERT_NE(result, fieldMalformed);
        fields.emplace_back(field.view());
    } while (result == fieldMore);
    EXPECT_EQ(fields, (std::vector<std::string>{"Name", "a, \"quoted\" text", "last"}));
    // After the last field, position equals the value's length, so the trailing blanks were
    // consumed as well.
    EXPECT_EQ(position, value.length());
}

// A field read into a string already holding text replaces it, and the value
// itself may receive its own field.
TEST(valueFields, theFieldReplacesWhatItHeldEvenWhenItIsTheValue) {
    gstr value("  a field longer than the inline bytes , rest");
    gstr field("an earlier field, longer than the new one by a good many bytes");
    uint32_t position = 0;
    EXPECT_EQ(nextField(value, position, field), fieldMore);
    EXPECT_EQ(field.view(), "a field longer than the inline bytes");
    position = 0;
    // The value is both input and output here, so the call must read the field fully before it
    // overwrites the value.
    EXPECT_EQ(nextField(value, position, value), fieldMore);
    EXPECT_EQ(value.view(), "a field longer than the inline bytes");
    // A quoted field with an escape, so the text stored differs from the bytes read, while the
    // value is again its own output.
    gstr quoted("\"x\\\"y\", z");
    position = 0;
    EXPECT_EQ(nextField(quoted, position, quoted), fieldMore);
    EXPECT_EQ(quoted.view(), "x\"y");
}

TEST(valueFields, aPositionPastTheValueIsMalformed) {
    gstr value("ab");
    gstr field;
    // "ab" has length 2, so position 2 would be its end and 3 is past it.
    uint32_t position = 3;
    EXPECT_EQ(nextField(value, position, field), fieldMalformed);
    position = 0;
    EXPECT_EQ(nextField(gstr(), position, field), fieldLast) << "a null value is one empty field";
    EXPECT_EQ(field, "");
}

TEST(valueFields, integerFieldsAreDecimalWithinTheirRange) {
    struct Case {
        std::string value;
        gfieldResult result;
        int64_t number;
    };
    // -2147483648 and 2147483647 are the int32 limits and one beyond either is refused; any number
    // of leading zeros is allowed, blanks inside quotes are trimmed, and a plus sign, hex, an
    // inner blank, a decimal point or a NUL byte are refused.
    const Case signedCases[] = {
        {"0", fieldLast, 0}, {"-0", fieldLast, 0}, {" 42 ", fieldLast, 42}, {"\" 17 \"", fieldLast, 17},
        {"2147483647", fieldLast, 2147483647}, {"-2147483648", fieldLast, -2147483648LL}, {"12 , 13", fieldMore, 12},
        {"00000000000000000000000009", fieldLast, 9},
        {"2147483648", fieldMalformed, 0}, {"-2147483649", fieldMalformed, 0}, {"99999999999999999999999", fieldMalformed, 0},
        {"+1", fieldMalformed, 0}, {"0x10", fieldMalformed, 0}, {"- 1", fieldMalformed, 0}, {"-", fieldMalformed, 0},
        {"", fieldMalformed, 0}, {"1 2", fieldMalformed, 0}, {"1.0", fieldMalformed, 0}, {"1\0"s, fieldMalformed, 0},
    };
    for (const auto& c : signedCases) {
        SCOPED_TRACE(c.value);
        // 555 is a marker value: a refused number must leave the output as it was.
        int32_t number = 555;
        // The result tells whether more fields follow, as fieldMore for "12 , 13" shows.
        EXPECT_EQ(firstField(integerField, text(c.value), number), c.result);
        EXPECT_EQ(number, c.result == fieldMalformed ? 555 : c.number);
    }
    // Unsigned fields take 0 to 4294967295; a minus sign is refused even on 1.
    const Case unsignedCases[] = {
        {"4294967295", fieldLast, 4294967295LL}, {"0", fieldLast, 0},
        {"4294967296", fieldMalformed, 0}, {"-1", fieldMalformed, 0}, {"+1", fieldMalformed, 0},
    };
    for (const auto& c : unsignedCases) {
        SCOPED_TRACE(c.value);
        uint32_t number = 555;
        EXPECT_EQ(firstField(unsignedField, text(c.value), number), c.result);
        EXPECT_EQ(number, c.result == fieldMalformed ? 555 : c.number);
    }
    // Byte fields take 0 to 255, leading zeros allowed as in "007".
    const Case byteCases[] = {
        {"255", fieldLast, 255}, {"007", fieldLast, 7}, {"256", fieldMalformed, 0}, {"-1", fieldMalformed, 0},
    };
    for (const auto& c : byteCases) {
        SCOPED_TRACE(c.value);
        uint8_t number = 55;
        EXPECT_EQ(firstField(byteField, text(c.value), number), c.result);
        EXPECT_EQ(number, c.result == fieldMalformed ? 55 : c.number);
    }
}

TEST(valueFields, aMalformedNumberLeavesThePositionWhereItWas) {
    gstr value("1, x, 3");
    uint32_t position = 0;
    int32_t number = 0;
    EXPECT_EQ(integerField(value, position, number), fieldMore);
    // "1," is read with the blank after the comma, so position lands on x at index 3.
    EXPECT_EQ(position, 3u);
    EXPECT_EQ(integerField(value, position, number), fieldMalformed);
    // A refused field leaves both position and number as they were, so the caller still points at
    // x and keeps 1.
    EXPECT_EQ(position, 3u);
    EXPECT_EQ(number, 1);
}

TEST(valueFields, realFieldsFollowStrtodAndRefuseOverflow) {
    struct Case {
        std::string value;
        gfieldResult result;
        double number;
    };
    // The strtod forms are accepted: leading or trailing dot, plus sign, exponent; underflow of
    // 1e-400 to 0 is accepted, but overflow to infinity, inf and nan text, and anything after the
    // number, a NUL or a second number, are refused.
    const Case cases[] = {
        {"1.5", fieldLast, 1.5}, {" -2e3 ", fieldLast, -2000}, {".5,x", fieldMore, 0.5}, {"+7.", fieldLast, 7},
        {"1e-400", fieldLast, 0},
        {"1e400", fieldMalformed, 0}, {"-1e400", fieldMalformed, 0}, {"inf", fieldMalformed, 0},
        {"nan", fieldMalformed, 0}, {"abc", fieldMalformed, 0}, {"1.5x", fieldMalformed, 0}, {"", fieldMalformed, 0},
        {"1.5\0"s "5", fieldMalformed, 0}, {"1 5", fieldMalformed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // 99 is a marker value for a refused number.
        double number = 99;
        EXPECT_EQ(firstField(realField, text(c.value), number), c.result);
        EXPECT_DOUBLE_EQ(number, c.result == fieldMalformed ? 99 : c.number);
    }
}

TEST(valueFields, ipv4FieldsHoldFourBytesAndTheStrictCheckRefusesSpecialAddresses) {
    struct Case {
        std::string value;
        gfieldResult lenient;
        gfieldResult strict;
        std::array<uint8_t, 4> bytes;
    };
    // Both checks need exactly four dot-separated decimal parts of 0 to 255, with no empty part,
    // sign or blank inside; the strict check also refuses these cases with a first byte of 0 or of
    // 224 and above, and 127 addresses other than 127.0.0.1.
    const Case cases[] = {
        {"192.168.1.10", fieldLast, fieldLast, {192, 168, 1, 10}},
        {" 10.0.0.1 , x", fieldMore, fieldMore, {10, 0, 0, 1}},
        {"223.255.255.255", fieldLast, fieldLast, {223, 255, 255, 255}},
        {"127.0.0.1", fieldLast, fieldLast, {127, 0, 0, 1}},
        {"0.1.2.3", fieldLast, fieldMalformed, {0, 1, 2, 3}},
        {"224.0.0.1", fieldLast, fieldMalformed, {224, 0, 0, 1}},
        {"127.0.0.2", fieldLast, fieldMalformed, {127, 0, 0, 2}},
        {"127.1.0.1", fieldLast, fieldMalformed, {127, 1, 0, 1}},
        {"1.2.3", fieldMalformed, fieldMalformed, {}},
        {"1.2.3.4.5", fieldMalformed, fieldMalformed, {}},
        {"1.2.3.256", fieldMalformed, fieldMalformed, {}},
        {"1..3.4", fieldMalformed, fieldMalformed, {}},
        {"1. 2.3.4", fieldMalformed, fieldMalformed, {}},
        {"1.2.3.", fieldMalformed, fieldMalformed, {}},
        {"-1.2.3.4", fieldMalformed, fieldMalformed, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case runs under both checks, and the expected result is taken from the matching
        // column.
        for (auto check : {gaddressCheck::lenient, gaddressCheck::strict}) {
            const std::array<uint8_t, 4> untouched{9, 9, 9, 9};
            std::array<uint8_t, 4> bytes = untouched;
            gfieldResult expected = check == gaddressCheck::strict ? c.strict : c.lenient;
            EXPECT_EQ(firstField(ipv4Field, text(c.value), bytes, check), expected);
            EXPECT_EQ(bytes, expected == fieldMalformed ? untouched : c.bytes);
        }
    }
}

TEST(valueFields, keywordFieldsFindSpacedKeywordsInAnyCase) {
    // Spaced keywords in upper and lower case, one quoted in mixed case, and one with two blanks
    // between its words.
    gstr value("BIG ENDIAN , little endian,\"End\", SNMP  OID");
    uint32_t position = 0;
    int32_t id = -1;
    // Each call reads the next field from position, looks it up as a keyword in any case, and
    // moves position past it.
    EXPECT_EQ(lookupValueKeyword(value, position, id), fieldMore);
    EXPECT_EQ(id, kwBIG_ENDIAN);
    EXPECT_EQ(lookupValueKeyword(value, position, id), fieldMore);
    EXPECT_EQ(id, kwLITTLE_ENDIAN);
    EXPECT_EQ(lookupValueKeyword(value, position, id), fieldMore);
    EXPECT_EQ(id, kwEND);
    EXPECT_EQ(lookupValueKeyword(value, position, id), fieldMalformed) << "two blanks inside are not one";
    // The refused field leaves id as the previous call set it.
    EXPECT_EQ(id, kwEND);
}

}  // namespace
}  // namespace korval

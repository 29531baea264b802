// Tests of gstr: null versus empty, length changes, appending, the two comparisons and
// trimming.
#include "foundation/gstr.h"

#include <gtest/gtest.h>

#include <string>

namespace korval {
namespace {

// Folds a comparison result to -1, 0 or 1, because compare and compareNoCase only promise a sign;
// for example sign(-7) is 0 - 1 = -1.
int sign(int comparison) { return (comparison > 0) - (comparison < 0); }

// Null is a state of its own. A default or nullptr construction gives it, c_str still hands back a
// readable "", and copies and assignments carry the state across.
TEST(gstrNull, isDistinctFromEmptyAndSurvivesCopies) {
    gstr null;
    gstr fromNullPointer(static_cast<const char*>(nullptr));
    gstr empty("");
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(fromNullPointer.isNull());
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_STREQ(null.c_str(), "");

    // Copying a null string gives a null string, not an empty one.
    gstr copy(null);
    EXPECT_TRUE(copy.isNull());
    gstr assigned("text");
    assigned = null;
    EXPECT_TRUE(assigned.isNull());
    // Assigning an empty string clears the null state but leaves no characters.
    assigned = empty;
    EXPECT_FALSE(assigned.isNull());
    EXPECT_TRUE(assigned.isEmpty());
}

// setLength(0) turns a null string into an empty, non-null one with a terminator in place.
TEST(gstrLength, setToZeroFromNullGivesAnEmptyString) {
    gstr s;
    s.setLength(0);
    EXPECT_FALSE(s.isNull());
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s.c_str()[0], '\0');
}

// Growing pads with zero bytes. view goes by length rather than by the terminator, so it shows
// them. Index 5 checks that a terminator still follows the padding.
TEST(gstrLength, growsWithZeroBytesAndShrinksKeepingTheTerminator) {
    gstr s("abc");
    s.setLength(5);
    EXPECT_EQ(s.view(), std::string_view("abc\0\0", 5));
    EXPECT_EQ(s.c_str()[5], '\0');
    // Shrinking moves the terminator too, so c_str reads as the shorter text.
    s.setLength(2);
    EXPECT_EQ(s.view(), "ab");
    EXPECT_STREQ(s.c_str(), "ab");
}

// An explicit count copies embedded zero bytes, here the middle byte of "a\0b", and appending to a
// null string starts it.
TEST(gstrAppend, toNullStartsTheStringAndKeepsEmbeddedZeroBytes) {
    gstr s;
    s.append("a\0b", 3);
    s.append('c');
    EXPECT_EQ(s.view(), std::string_view("a\0bc", 4));
    EXPECT_EQ(s.c_str()[4], '\0');
}

// Each pass appends the string to itself, doubling it: 10, 20, 40 … 640 bytes after six passes.
// The source is the string's own buffer, which growing may replace, so the tail must still read as
// the digits.
TEST(gstrAppend, ofItsOwnBytesSurvivesTheBufferGrowing) {
    gstr s("0123456789");
    for (int i = 0; i < 6; ++i) s.append(s.c_str(), s.length());
    EXPECT_EQ(s.length(), 640u);
    EXPECT_EQ(s.view().substr(630), "0123456789");
    // Offsets 5 to 7 of the 640-byte text are "567", which land after the last copy of the digits.
    s.append(s.c_str() + 5, 3);
    EXPECT_EQ(s.view().substr(630), "0123456789567");
}

// The four texts are 0, 15, 16 and 34 bytes long. Appending '+' to the copy takes the 15-byte text
// to 16, so copy, move and assignment are each tried on both sides of the inline size.
TEST(gstrStorage, copiesAndMovesKeepTextsOnEitherSideOfTheInlineSize) {
    for (const char* text : {"", "fifteen bytes!!", "sixteen bytes!!!", "a text well beyond the inline room"}) {
        SCOPED_TRACE(text);
        gstr original(text);
        gstr copy(original);
        copy.append('+');
        EXPECT_EQ(original, text) << "a copy owns its own bytes";
        gstr moved(std::move(copy));
        // A moved-from string is left null.
        EXPECT_TRUE(copy.isNull());
        EXPECT_EQ(moved, std::string(text) + "+");
        gstr assigned("x");
        assigned = std::move(moved);
        EXPECT_EQ(assigned, std::string(text) + "+");
        assigned = original;
        EXPECT_EQ(assigned, text);
        // The byte at index length() must be the terminator after an assignment, whatever storage
        // the text uses.
        EXPECT_EQ(assigned.c_str()[assigned.length()], '\0');
    }
}

// A 15-byte text appends its own last five bytes, which makes it 20 bytes. The source therefore
// lies in the inline bytes that the growth leaves behind.
TEST(gstrAppend, ofItsOwnInlineBytesSurvivesTheMoveToTheHeap) {
    gstr s("0123456789abcde");
    s.append(s.c_str() + 10, 5);
    EXPECT_EQ(s, "0123456789abcdeabcde");
}

// Five thousand one-byte appends are checked against a std::string built in step. The letters
// cycle a to z through i % 26.
TEST(gstrAppend, byteByByteBuildsLongStrings) {
    gstr s("");
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        char c = static_cast<char>('a' + i % 26);
        s.append(c);
        expected += c;
    }
    EXPECT_EQ(s.view(), expected);
}

// One row of a comparison table; expected is checked against sign() of the result.
struct ComparisonCase {
    const char* a;
    const char* b;
    int expected;  // -1, 0 or 1
};

// Bytes are compared as signed characters, and a common prefix leaves the shorter string smaller.
// So 0xE9 (-23 when signed) sorts below 'e', and 'Z' (90) sorts below 'a' (97).
TEST(gstrCompare, ordersSignedBytesThenLengths) {
    const ComparisonCase cases[] = {
        {"abc", "abc", 0},
        {"abc", "abd", -1},
        {"ab", "abc", -1},   // a proper prefix is smaller
        {"abc", "ab", 1},
        {"", "a", -1},
        {"\x80", "A", -1},   // byte 0x80 is -128 as a signed character
        {"\xE9t\xE9", "ete", -1},
        {"Z", "a", -1},
    };
    for (const ComparisonCase& c : cases) {
        EXPECT_EQ(sign(gstr(c.a).compare(gstr(c.b))), c.expected) << c.a << " / " << c.b;
    }
    // A null string and an empty one compare as equal.
    EXPECT_EQ(gstr().compare(gstr("")), 0);
}

// Characters are compared after upper-casing. '[' (91) therefore sorts above 'A' (65), the upper
// case of 'a', and '_' (95) sorts above 'Z' (90).
TEST(gstrCompareNoCase, ordersUpperCaseCharactersThenLengths) {
    const ComparisonCase cases[] = {
        {"end", "END", 0},
        {"abc", "ABD", -1},
        {"ab", "ABC", -1},
        {"ABC", "ab", 1},
        {"[", "a", 1},   // '[' is above 'A', though below 'a'
        {"_", "z", 1},
    };
    for (const ComparisonCase& c : cases) {
        EXPECT_EQ(sign(gstr(c.a).compareNoCase(gstr(c.b))), c.expected) << c.a << " / " << c.b;
    }
}

// Trimming removes space, tab, CR, LF, VT and FF from both ends and keeps inner blanks. The
// control byte 0x01 is not whitespace, so it stays.
TEST(gstrTrim, removesBlanksAndControlWhitespaceAtBothEnds) {
    const std::pair<const char*, const char*> cases[] = {
        {"  ab c \t\r\n", "ab c"},
        {"\v\fx", "x"},
        {"abc", "abc"},
        {"a\x01", "a\x01"},
    };
    for (const auto& [text, expected] : cases) {
        gstr s(text);
        s.trim();
        EXPECT_EQ(s.view(), expected) << text;
    }
}

// Trimming every byte away leaves an empty string, not a null one.
TEST(gstrTrim, leavesAStringOfOnlyWhitespaceEmptyNotNull) {
    gstr s(" \t \n");
    s.trim();
    EXPECT_FALSE(s.isNull());
    EXPECT_EQ(s.length(), 0u);
    EXPECT_STREQ(s.c_str(), "");
}

}  // namespace
}  // namespace korval

// matchSequence: what each element matches, lazy and greedy repetition,
// backtracking into groups and across the patterns of a sequence, anchoring, the
// first start position winning, the work cap, and no allocation once warm.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "allocationCount.h"
#include "drivers/matchSequence.h"

namespace korval {
namespace {

// Short names for the variants and matching modes used in the cases.
constexpr auto simple = gpatternVariant::simple;
constexpr auto full = gpatternVariant::full;
constexpr auto anywhere = gmatchStart::anywhere;
constexpr auto atFirstByte = gmatchStart::atFirstByte;
constexpr auto lazy = gmatchLast::lazy;
constexpr auto greedy = gmatchLast::greedy;

// Parses the whole text from position 0 and expects it to end as the last field. On failure it
// reports the malformation but still returns whatever was parsed.
gbytePattern parsed(const std::string& text, gpatternVariant variant = full) {
    gbytePattern pattern;
    uint32_t position = 0;
    gpatternParse parse = parsePattern(gstr(text), position, variant, pattern);
    EXPECT_EQ(parse.result, fieldLast) << text << ": " << (parse.malformation ? parse.malformation : "");
    return pattern;
}

// Matches a single pattern by passing it as a sequence of one.
gsequenceMatch matchOne(const gbytePattern& pattern, std::string_view bytes, gmatchStart start, gmatchLast last) {
    const gbytePattern* sequence[] = {&pattern};
    return matchSequence(sequence, bytes, start, last);
}

struct matchCase {
    const char* what;
    std::string pattern;
    gpatternVariant variant;
    std::string bytes;
    gmatchStart start;
    gmatchLast last;
    // begin and end are the expected match start and the end of the only pattern.
    int begin;  // -1: no match
    int end;
};

// Lets gtest name a failing case by its description instead of dumping its bytes.
void PrintTo(const matchCase& c, std::ostream* out) { *out << c.what; }

class onePattern : public ::testing::TestWithParam<matchCase> {};

// For a match, the start must be the earliest position where the pattern matches, and ends[0] must
// be the pattern's end.
TEST_P(onePattern, matchesFromItsFirstStartPosition) {
    const matchCase& c = GetParam();
    gsequenceMatch match = matchOne(parsed(c.pattern, c.variant), c.bytes, c.start, c.last);
    if (c.begin < 0) {
        EXPECT_EQ(match.outcome, gmatchOutcome::noMatch);
        return;
    }
    ASSERT_TRUE(match.matched());
    EXPECT_EQ(match.start, static_cast<uint32_t>(c.begin));
    EXPECT_EQ(match.ends[0], static_cast<uint32_t>(c.end));
}

// Worked cases: AB+ on ABAB gives 0 to 2 because + repeats only B and the next A stops it. XY|B on
// ABXY gives 1 to 2 because start position 1 is tried before XY's position 2. AB?C lazy on ACABC
// takes AC at 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    elements, onePattern,
    ::testing::Values(
        matchCase{"simple braces are literal", "A{2}", simple, "AAxA{2}", anywhere, lazy, 3, 7},
        matchCase{"full braces count", "A{2}", full, "xAAA", anywhere, greedy, 1, 3},
        matchCase{"an open count needs its minimum", "\"A{2,}\"", full, "xAx", anywhere, greedy, -1, 0},
        matchCase{"an open count, greedy", "\"A{2,}\"", full, "AAAAb", anywhere, greedy, 0, 4},
        matchCase{"an open count, lazy", "\"A{2,}\"", full, "AAAAb", anywhere, lazy, 0, 2},
        matchCase{"a negated range", "[^0-9]", full, "12a", anywhere, lazy, 2, 3},
        matchCase{"a negated range over digits only", "[^0-9]", full, "123", anywhere, lazy, -1, 0},
        matchCase{"a trailing hyphen is an item", "[a-]+", full, "x-a-y", anywhere, greedy, 1, 4},
        matchCase{"the set of a closing bracket", "[]]", full, "[a]", anywhere, lazy, 2, 3},
        matchCase{"an escaped range in a quoted set", "\"[\\x00-\\x1f]\"", full, "ab\x05", anywhere, lazy, 2, 3},
        matchCase{"an unquoted backslash is a byte", "A\\x03", simple, "A\\x03", anywhere, lazy, 0, 5},
        matchCase{"a quoted escape is its byte", "\"A\\x03\"", simple, "xA\x03", anywhere, lazy, 1, 3},
        matchCase{"an escaped star is a literal", "\"\\*+\"", full, "a**", anywhere, greedy, 1, 3},
        matchCase{"any byte, NUL too", "A.B", full, std::string("A\0B", 3), anywhere, lazy, 0, 3},
        matchCase{"printable takes the blank", "~", full, "\t\x7f\xe9 ", anywhere, lazy, 3, 4},
        matchCase{"letters", "@", full, "1_\xe9z", anywhere, lazy, 3, 4},
        matchCase{"digits", "#", full, "a/:5", anywhere, lazy, 3, 4},
        matchCase{"hexadecimal digits in either case", "$$", full, "gFa", anywhere, lazy, 1, 3},
        matchCase{"binary digits", "%", full, "2a1", anywhere, lazy, 2, 3},
        matchCase{"letters and digits", "&&", full, "_-9z", anywhere, lazy, 2, 4},
        matchCase{"a plus repeats the last byte of a run", "AB+", full, "ABAB", anywhere, greedy, 0, 2},
        matchCase{"a plus repeats the last byte, greedy", "AB+", full, "ABBBA", anywhere, greedy, 0, 4},
        matchCase{"lazy repetition stops at its minimum", "A+", full, "BAAA", anywhere, lazy, 1, 2},
        matchCase{"greedy last element takes every occurrence", "A+", full, "BAAA", anywhere, greedy, 1, 4},
        matchCase{"anchored at the first byte", "A+", full, "BAAA", atFirstByte, greedy, -1, 0},
        matchCase{"anchored and matching there", "BA*", full, "BAAA", atFirstByte, greedy, 0, 4},
        matchCase{"an optional element", "AB?C", full, "ACABC", anywhere, lazy, 0, 2},
        matchCase{"alternatives in order", "AB|A", full, "AB", anywhere, greedy, 0, 2},
        matchCase{"a later alternative at an earlier start wins", "XY|B", full, "ABXY", anywhere, lazy, 1, 2},
        matchCase{"backtracking into a group's alternatives", "(AB|A)BC", full, "ABC", anywhere, lazy, 0, 3},
        matchCase{"backtracking into a group's repetition", "(#+)X", full, "12X", anywhere, lazy, 0, 3},
        matchCase{"a repeated group, lazy", "(AB|C)+", full, "xCABz", anywhere, lazy, 1, 2},
        matchCase{"a repeated group, greedy", "(AB|C)+", full, "xCABz", anywhere, greedy, 1, 4},
        matchCase{"a counted group, lazy", "\"(AB){2,3}\"", full, "ABABAB", anywhere, lazy, 0, 4},
        matchCase{"a counted group, greedy", "\"(AB){2,3}\"", full, "ABABABAB", anywhere, greedy, 0, 6},
        matchCase{"nested counted groups", "((AB){2}C){2}", full, "ABABCABABC", anywhere, lazy, 0, 10},
        matchCase{"nested counted groups, one short", "((AB){2}C){2}", full, "ABABCABACABABC", anywhere, lazy, -1, 0},
        matchCase{"a counted byte inside a repeated group", "(A{2}B)+C", full, "AABAABC", anywhere, lazy, 0, 7},
        matchCase{"a run, then a starred class", "A#*B", full, "A12B", anywhere, lazy, 0, 4},
        matchCase{"too short for the minimum length", "#{5}", full, "1234", anywhere, lazy, -1, 0}));

// The bytes \x06junk take indices 0 to 4, so the prefix \x02 starts the match at 5. ends[0] is
// then 6, the digits end at 9, and the suffix ends at 10.
TEST(matchSequence, givesThePatternAloneBetweenPrefixAndSuffix) {
    gbytePattern prefix = parsed("\"\\x02\""), pattern = parsed("#+"), suffix = parsed("\"\\r\"");
    const gbytePattern* sequence[] = {&prefix, &pattern, &suffix};
    std::string bytes = "\x06junk\x02" "123\r";
    gsequenceMatch match = matchSequence(sequence, bytes, anywhere, lazy);
    ASSERT_TRUE(match.matched());
    EXPECT_EQ(match.start, 5u);
    EXPECT_EQ(bytes.substr(match.ends[0], match.ends[1] - match.ends[0]), "123")
        << "lazy digits backtrack until the suffix matches";
    EXPECT_EQ(match.ends[2], bytes.size());
}

// The reply is fed one byte longer each time. Only all 5 bytes match, so a partial reply is never
// taken for a whole one.
TEST(matchSequence, recognisesAReplyOnTheByteThatCompletesIt) {
    gbytePattern prefix = parsed("\"\\x02\""), pattern = parsed("@#{2}"), suffix = parsed("\"\\r\"");
    const gbytePattern* sequence[] = {&prefix, &pattern, &suffix};
    const std::string reply = "\x02V12\r";
    for (size_t received = 1; received <= reply.size(); ++received) {
        bool complete = received == reply.size();
        EXPECT_EQ(matchSequence(sequence, std::string_view(reply).substr(0, received), anywhere, lazy).matched(),
                  complete)
            << received << " bytes received";
    }
}

// A null pattern is absent and takes no bytes: ends[0] equals the start 2, the digits 12 end at 4,
// and the suffix ends at 5.
TEST(matchSequence, endsAnAbsentPatternWhereTheOneBeforeEnded) {
    gbytePattern pattern = parsed("#+"), suffix = parsed("\"\\r\"");
    const gbytePattern* sequence[] = {nullptr, &pattern, &suffix};
    gsequenceMatch match = matchSequence(sequence, "ab12\r", anywhere, lazy);
    ASSERT_TRUE(match.matched());
    EXPECT_EQ(match.start, 2u);
    EXPECT_EQ(match.ends[0], 2u);
    EXPECT_EQ(match.ends[1], 4u);
    EXPECT_EQ(match.ends[2], 5u);
}

// Lazy digits stop at the first \r, so the suffix ends at 3 and not at 6.
TEST(matchSequence, findsTheFirstSuffixAfterALazyPattern) {
    gbytePattern pattern = parsed("#+"), suffix = parsed("\"\\r\"");
    const gbytePattern* sequence[] = {&pattern, &suffix};
    gsequenceMatch match = matchSequence(sequence, "12\r34\r", anywhere, lazy);
    ASSERT_TRUE(match.matched());
    EXPECT_EQ(match.ends[1], 3u);
}

// The nested repetition on 2000 bytes must end in noMatch, not gaveUp. With X appended, the greedy
// match ends at 2001.
TEST(matchSequence, triesEachStepAtEachByteOnceWithoutCounters) {
    gbytePattern nested = parsed("(.+)+X");
    EXPECT_EQ(matchOne(nested, std::string(2000, 'a'), anywhere, lazy).outcome, gmatchOutcome::noMatch);
    EXPECT_EQ(matchOne(nested, std::string(2000, 'a') + "X", anywhere, greedy).ends[0], 2001u);
}

// The counted {2,} repetition on 40 bytes makes the matcher give up, which is not a match. A short
// input right after matches, so giving up does not affect the next call.
TEST(matchSequence, givesUpOnRunawayBacktrackingAndThenMatchesAgain) {
    gbytePattern runaway = parsed("\"(.+){2,}X\"");
    gsequenceMatch match = matchOne(runaway, std::string(40, 'a'), anywhere, lazy);
    EXPECT_EQ(match.outcome, gmatchOutcome::gaveUp);
    EXPECT_FALSE(match.matched());
    EXPECT_TRUE(matchOne(runaway, "aaX", anywhere, lazy).matched());
}

// Misuse is thrown as a C string. Four patterns are refused while three work above, and a
// default-constructed pattern counts as never parsed.
TEST(matchSequence, refusesMisuse) {
    gbytePattern pattern = parsed("A"), unparsed;
    const gbytePattern* four[] = {&pattern, &pattern, &pattern, &pattern};
    const gbytePattern* empty[] = {&unparsed};
    try {
        matchSequence(four, "AAAA", anywhere, lazy);
        ADD_FAILURE() << "four patterns accepted";
    } catch (const char* text) {
        EXPECT_STREQ(text, "too many patterns in matchSequence()");
    }
    try {
        matchSequence(empty, "A", anywhere, lazy);
        ADD_FAILURE() << "an unparsed pattern accepted";
    } catch (const char* text) {
        EXPECT_STREQ(text, "pattern never parsed in matchSequence()");
    }
}

// The first pass warms up. The second pass, byte by byte, must allocate nothing and must again
// match exactly once, on the full reply noise, \x02, A1B2, ;, FFFF0A, \r.
TEST(matchSequence, allocatesNothingOnceWarm) {
    gbytePattern prefix = parsed("\"\\x02\""), pattern = parsed("\"(@#){2,4}[,;]$+\""), suffix = parsed("\"\\r\"");
    const gbytePattern* sequence[] = {&prefix, &pattern, &suffix};
    const std::string reply = "noise\x02" "A1B2;FFFF0A\r";
    auto receiveByteByByte = [&] {
        int matches = 0;
        for (size_t received = 1; received <= reply.size(); ++received) {
            matches += matchSequence(sequence, std::string_view(reply).substr(0, received), anywhere, greedy).matched();
        }
        return matches;
    };
    ASSERT_EQ(receiveByteByByte(), 1);
    test::allocationCount allocations;
    EXPECT_EQ(receiveByteByByte(), 1);
    EXPECT_EQ(allocations.made(), 0);
}

}  // namespace
}  // namespace korval

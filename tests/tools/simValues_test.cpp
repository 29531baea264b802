// The simulator's value generators, stepped per message or per period, and the
// formats that write values into messages.
#include <gtest/gtest.h>

#include <random>

#include "simFormat.h"
#include "simTemplateParser.h"
#include "simValue.h"

namespace korval {
namespace {

// Every show below happens at this time point unless a test adds to it, so rules without a period
// step only by their count of shows.
const simClock::time_point start{};

// Parses a single rule line; on failure the test is failed and a default rule returned, rather
// than reading an empty vector.
simValueRule ruleOf(const std::string& line) {
    simRules rules;
    simRulesParse parse = parseSimRules(line, rules);
    EXPECT_TRUE(parse.ok) << parse.message;
    return rules.values.empty() ? simValueRule{} : rules.values[0];
}

struct sequenceCase {
    const char* rule;
    std::vector<double> shown;
};

class SimValueSequence : public ::testing::TestWithParam<sequenceCase> {};

// Each show returns the current value and then steps, so the first value shown is the start.
TEST_P(SimValueSequence, StepsOnceEachTimeAMessageShowsIt) {
    simValue value(ruleOf(GetParam().rule), start);
    std::mt19937 random(1);
    for (double expected : GetParam().shown) EXPECT_NEAR(value.show(start, random), expected, 1e-9);
}

// For "ramp 0 1 step 0.4": 0, 0.4, 0.8, then 1.2 stops at 1 and turns, 0.6, 0.2, then -0.2 stops
// at 0. A counter wraps from its top to its bottom: 1, 2, 3, 1. A toggle shows its first bound
// first, even when it is the larger.
INSTANTIATE_TEST_SUITE_P(
    Table, SimValueSequence,
    ::testing::Values(sequenceCase{"value V fixed 7", {7, 7, 7}},
                      sequenceCase{"value V counter 1 3", {1, 2, 3, 1, 2}},
                      sequenceCase{"value V counter 0 1 step 0.25 start 0.5", {0.5, 0.75, 1, 0, 0.25}},
                      sequenceCase{"value V ramp 48 49 step 0.5", {48, 48.5, 49, 48.5, 48, 48.5}},
                      // A step that overshoots stops on the bound, and the ramp turns there.
                      sequenceCase{"value V ramp 0 1 step 0.4", {0, 0.4, 0.8, 1, 0.6, 0.2, 0, 0.4}},
                      sequenceCase{"value V ramp 0 1 step 5", {0, 1, 0, 1}},
                      sequenceCase{"value V ramp 0 0.3 step 0.1", {0, 0.1, 0.2, 0.3, 0.2, 0.1, 0}},
                      sequenceCase{"value V toggle 3 -3", {3, -3, 3, -3}}));

// Without a start, the walk begins at the middle of its bounds. Over 2000 steps with seed 5 it
// must touch each bound exactly, so it stops on a bound rather than beyond it.
TEST(SimValue, ARandomWalkStaysWithinItsBoundsAndItsStep) {
    simValue value(ruleOf("value V walk 0 1 step 0.3"), start);
    std::mt19937 random(5);
    double before = value.show(start, random);
    EXPECT_EQ(before, 0.5);
    bool reachedLow = false, reachedHigh = false;
    for (int i = 0; i < 2000; ++i) {
        double now = value.show(start, random);
        ASSERT_GE(now, 0.0);
        ASSERT_LE(now, 1.0);
        ASSERT_LE(std::abs(now - before), 0.3 + 1e-12);
        reachedLow |= now == 0.0;
        reachedHigh |= now == 1.0;
        before = now;
    }
    EXPECT_TRUE(reachedLow && reachedHigh);
}

// Steps are counted from elapsed time over the period: 99 ms gives none, 450 ms gives 4, and
// repeated shows in one period don't step.
TEST(SimValue, AValueWithAPeriodStepsOncePerPeriodWhateverItsMessages) {
    simValue value(ruleOf("value V counter 0 100 every 100ms"), start);
    std::mt19937 random(1);
    using std::chrono::milliseconds;
    EXPECT_EQ(value.show(start, random), 0);
    EXPECT_EQ(value.show(start + milliseconds(99), random), 0);
    EXPECT_EQ(value.show(start + milliseconds(100), random), 1);
    EXPECT_EQ(value.show(start + milliseconds(100), random), 1);
    EXPECT_EQ(value.show(start + milliseconds(450), random), 4);
    EXPECT_EQ(value.show(start + milliseconds(500), random), 5);
    // A long pause takes all its steps: 10100 is 10000 periods later, 101 steps a cycle.
    EXPECT_EQ(value.show(start + milliseconds(500 + 1000000), random), (5 + 10000) % 101);
}

// Shows made while held still step the rule: 1 is shown and steps to 2, the two held shows step to
// 3 and 4, and release shows 4.
TEST(SimValue, AHeldValueIsShownUntilReleasedWhileItsRuleGoesOn) {
    simValue value(ruleOf("value V counter 1 9"), start);
    std::mt19937 random(1);
    EXPECT_EQ(value.show(start, random), 1);
    value.hold(42);
    EXPECT_EQ(value.show(start, random), 42);
    EXPECT_EQ(value.show(start, random), 42);
    value.release();
    EXPECT_EQ(value.show(start, random), 4);
}

struct formatCase {
    const char* format;
    double value;
    std::string bytes;
};

class SimFormatCase : public ::testing::TestWithParam<formatCase> {};

TEST_P(SimFormatCase, WritesTheValueAsItsFormatSays) {
    simFormat format;
    ASSERT_TRUE(parseSimFormat(GetParam().format, format));
    // The "<" prefix shows that appendFormatted adds to the string rather than replacing it.
    std::string out = "<";
    appendFormatted(out, GetParam().value, format);
    EXPECT_EQ(out, "<" + GetParam().bytes);
}

using namespace std::string_literals;

// "%d" rounds 12.6 to 13. bcdN writes N bytes of two digits each, highest first, dropping digits
// that don't fit (1234 in bcd1 gives 34). 7.4 writes as 7, and a negative value writes as zeros.
// "byte" keeps the low eight bits (300 gives 0x2C), and be/le write two's complement of their
// width in either order. The s suffix keeps embedded zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, SimFormatCase,
    ::testing::Values(formatCase{"%05.1f", 53.2, "053.2"}, formatCase{"%d", 12.6, "13"},
                      formatCase{"%03d", -4, "-04"}, formatCase{"%X", 255, "FF"}, formatCase{"%#o", 8, "010"},
                      formatCase{"%+.2e", 1234.5, "+1.23e+03"}, formatCase{"%-4d", 7, "7   "},
                      formatCase{"%d", 1e300, "9200000000000000000"},
                      formatCase{"bcd2", 1234, "\x12\x34"}, formatCase{"bcd1", 1234, "\x34"},
                      formatCase{"bcd3", 7.4, "\x00\x00\x07"s}, formatCase{"bcd2", -5, "\x00\x00"s},
                      formatCase{"bcd8", 1234567890123456, "\x12\x34\x56\x78\x90\x12\x34\x56"},
                      formatCase{"byte", 300, "\x2C"}, formatCase{"byte", -1, "\xFF"},
                      formatCase{"be16", 0x1234, "\x12\x34"}, formatCase{"le16", 0x1234, "\x34\x12"},
                      formatCase{"be32", -2, "\xFF\xFF\xFF\xFE"}, formatCase{"le32", 0x01020304, "\x04\x03\x02\x01"}));

}  // namespace
}  // namespace korval

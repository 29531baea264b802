// Rules files of the equipment simulator: what a good file holds, and the line and
// message of each kind of fault.
#include <gtest/gtest.h>

#include "simRules.h"

namespace korval {
namespace {

// A file mixing CRLF and LF ends, a blank line, leading spaces and trailing comments, with value,
// on, every, loss, garble and seed rules, must parse in one pass.
TEST(SimRules, AGoodFileGivesItsValuesRequestsMessagesAndFaults) {
    simRules rules;
    simRulesParse parse = parseSimRules(
        "# rectifier at address 1\r\n"
        "value VOLTAGE ramp 48.0 54.0 step 0.5\r\n"
        "\r\n"
        "  value DOOR toggle 0 1 every 20s   # the door\n"
        "value TEMP walk -5 40 step 0.5 start 20 every 1.5min\n"
        "on \"\\x02S1\\r\" reply \"\\x02{VOLTAGE:%05.1f}{DOOR:%d}\\r\" delay 20ms\n"
        "on \"F#+\\r\" flood 2s\n"
        "on \"Z\" silent 1.5s\n"
        "every 30s send \"\\x02ALARM\\r\"\n"
        "loss 5%  garble 1%\n"
        "seed 77\n",
        rules);
    // On failure the parse names its line and message, printed here to locate the fault.
    ASSERT_TRUE(parse.ok) << parse.line << ": " << parse.message;

    ASSERT_EQ(rules.values.size(), 3u);
    EXPECT_EQ(rules.values[0].kind, simValueKind::ramp);
    EXPECT_EQ(rules.values[0].step, 0.5);
    EXPECT_EQ(rules.values[0].start, 48.0);
    // Without an every clause the period stays zero, and the value steps per message rather than
    // per time.
    EXPECT_EQ(rules.values[0].period, simDuration(0));
    EXPECT_EQ(rules.values[1].period, std::chrono::seconds(20));
    // The walk keeps its given start; the ramp without one began at its lower bound 48.
    EXPECT_EQ(rules.values[2].start, 20.0);
    // "1.5min" gives 90 seconds.
    EXPECT_EQ(rules.values[2].period, std::chrono::seconds(90));

    ASSERT_EQ(rules.requests.size(), 3u);
    const simTemplate& reply = rules.requests[0].reply;
    // The reply splits into four parts: literal bytes, two references by index into values
    // (VOLTAGE is 0, DOOR is 1) and the closing CR.
    ASSERT_EQ(reply.size(), 4u);
    EXPECT_EQ(reply[0].bytes, "\x02");
    EXPECT_EQ(reply[1].value, 0);
    EXPECT_EQ(reply[1].format.conversion, "%05.1f");
    EXPECT_EQ(reply[2].value, 1);
    EXPECT_EQ(reply[3].bytes, "\r");
    // simDuration(20) equals "20ms" here, and 1500 equals "1.5s" below.
    EXPECT_EQ(rules.requests[0].delay, simDuration(20));
    EXPECT_EQ(rules.requests[1].action, simAction::flood);
    // Flood and silent keep their duration in delay, as a reply keeps its wait.
    EXPECT_EQ(rules.requests[1].delay, std::chrono::seconds(2));
    EXPECT_EQ(rules.requests[2].action, simAction::silence);
    EXPECT_EQ(rules.requests[2].delay, simDuration(1500));

    ASSERT_EQ(rules.periodic.size(), 1u);
    // A message with no value reference decodes its escapes into one literal part.
    EXPECT_EQ(rules.periodic[0].message[0].bytes, "\x02" "ALARM\r");
    EXPECT_EQ(rules.lossPercent, 5);
    EXPECT_EQ(rules.garblePercent, 1);
    EXPECT_EQ(rules.seed, 77u);
}

// Comments, blank lines and lines of spaces only yield no rules.
TEST(SimRules, AnEmptyFileHasNoRules) {
    simRules rules;
    EXPECT_TRUE(parseSimRules("", rules).ok);
    EXPECT_TRUE(parseSimRules("# nothing\n\n   \n", rules).ok);
    EXPECT_TRUE(rules.values.empty() && rules.requests.empty() && rules.periodic.empty());
}

struct faultCase {
    const char* text;
    int line;
    // Only a part of the parser's message is expected, matched with find.
    const char* message;  // a part of the message
};

class SimRulesFault : public ::testing::TestWithParam<faultCase> {};

// Each row must be refused, at the given line counted from 1, with the expected text somewhere in
// its message.
TEST_P(SimRulesFault, IsRefusedWithItsLineAndCause) {
    simRules rules;
    simRulesParse parse = parseSimRules(GetParam().text, rules);
    EXPECT_FALSE(parse.ok);
    EXPECT_EQ(parse.line, GetParam().line);
    EXPECT_NE(parse.message.find(GetParam().message), std::string::npos) << parse.message;
}

// Some rows show the rules the parser keeps. A fixed value takes no period and a toggle no step. A
// reference to a value declared later fails on its own line. "inf" is no number. Empty
// alternatives and {1} repetitions are malformed patterns. "25h" is not a duration. A rate above
// 100% is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SimRulesFault,
    ::testing::Values(
        faultCase{"tick 5", 1, "unknown rule \"tick\""},
        faultCase{"\"value\" V fixed 1", 1, "begins with a word"},
        faultCase{"# ok\nvalue V rampe 1 2", 2, "unknown value kind \"rampe\""},
        faultCase{"value A fixed 1\nvalue A fixed 2", 2, "value \"A\" declared twice"},
        faultCase{"value 9x fixed 1", 1, "not a value name"},
        faultCase{"value V fixed", 1, "missing the value"},
        faultCase{"value V fixed one", 1, "\"one\" is not a number"},
        faultCase{"value V fixed inf", 1, "\"inf\" is not a number"},
        faultCase{"value V ramp 5 1", 1, "first bound must be below the second"},
        faultCase{"value V counter 0 1 step 0", 1, "step must be above 0"},
        faultCase{"value V walk 0 1 start 2", 1, "start must lie between the bounds"},
        faultCase{"value V fixed 1 every 1s", 1, "unexpected \"every\""},
        faultCase{"value V toggle 0 1 step 1", 1, "unexpected \"step\""},
        faultCase{"value V counter 0 9 every 5", 1, "\"5\" is not a duration"},
        faultCase{"on \"S\" reply \"{NOPE}\"", 1, "no value named \"NOPE\""},
        faultCase{"on \"S\" reply \"{V}\"\nvalue V fixed 1", 1, "no value named \"V\""},
        faultCase{"value V fixed 1\non \"S\" reply \"{V:%s}\"", 2, "unknown format \"%s\""},
        faultCase{"value V fixed 1\non \"S\" reply \"{V:%lld}\"", 2, "unknown format"},
        faultCase{"value V fixed 1\non \"S\" reply \"{V:%123d}\"", 2, "unknown format"},
        faultCase{"value V fixed 1\non \"S\" reply \"{V:%d%d}\"", 2, "unknown format"},
        faultCase{"value V fixed 1\non \"S\" reply \"{V:bcd9}\"", 2, "unknown format \"bcd9\""},
        faultCase{"value V fixed 1\non \"S\" reply \"{V:le8}\"", 2, "unknown format \"le8\""},
        faultCase{"value V fixed 1\non \"S\" reply \"{V\"", 2, "missing '}'"},
        faultCase{"on \"S\" reply \"ab\\x4\"", 1, "bad escape"},
        faultCase{"on \"S\" reply \"\"", 1, "empty message"},
        faultCase{"on \"S\" reply \"y", 1, "missing closing quote"},
        faultCase{"on S reply \"y\"", 1, "a request pattern in double quotes"},
        faultCase{"on \"(AB|)\" reply \"y\"", 1, "malformed pattern"},
        faultCase{"on \"A{1}\" reply \"y\"", 1, "malformed pattern"},
        faultCase{"on \"S\" answer \"y\"", 1, "expected reply, flood or silent"},
        faultCase{"on \"S\" reply \"y\" later 5ms", 1, "unexpected \"later\" after the reply"},
        faultCase{"on \"S\" reply \"y\" delay 5ms more", 1, "unexpected \"more\""},
        faultCase{"on \"S\" flood", 1, "missing how long it lasts"},
        faultCase{"on \"S\" silent 2", 1, "\"2\" is not a duration"},
        faultCase{"every 0ms send \"x\"", 1, "period must be above 0"},
        faultCase{"every 25h send \"x\"", 1, "is not a duration"},
        faultCase{"every 2min post \"x\"", 1, "expected send"},
        faultCase{"loss 101%", 1, "not a rate"},
        faultCase{"garble 5", 1, "not a rate"},
        faultCase{"loss 5% garble", 1, "missing its amount"},
        faultCase{"seed -1", 1, "not a seed"},
        faultCase{"loss 1% speed 3", 1, "unknown setting \"speed\""}));

}  // namespace
}  // namespace korval

// The simulated equipment without its line, on a clock of the test's own: requests
// and their replies, periodic messages, faults and control commands.
#include <gtest/gtest.h>

#include "simEngine.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using std::chrono::milliseconds;

// Exercises simEngine directly, with no line attached. receive feeds it bytes and takeDue pulls
// its output at times the test picks, counted from t0, so nothing waits on a real clock. Rules
// come from text through rulesOf. Replies and periodic messages queue with due times: nextDue
// reports the earliest one, or time_point::max() when nothing is pending, and takeDue returns all
// output due by the given time. command applies control lines and answers ok or an error line.
// Partly received requests, value counters, silence and floods carry over from one call to the
// next.
const simClock::time_point t0{};

simRules rulesOf(const std::string& text) {
    simRules rules;
    // A parse failure is reported with its line and message, but the rules are still returned, so
    // the test carries on and fails at its own checks.
    simRulesParse parse = parseSimRules(text, rules);
    EXPECT_TRUE(parse.ok) << parse.line << ": " << parse.message;
    return rules;
}

// V counts from 1 to 3; the request STX S CR gets V inside angle brackets, 20 ms later.
const char* const rectifier =
    "value V counter 1 3\n"
    "on \"\\x02S\\r\" reply \"<{V:%d}>\" delay 20ms\n";

TEST(SimEngine, ARequestIsAnsweredAfterItsDelay) {
    simEngine engine(rulesOf(rectifier), t0);
    EXPECT_EQ(engine.nextDue(), simClock::time_point::max());
    engine.receive("\x02S\r", t0);
    EXPECT_EQ(engine.nextDue(), t0 + milliseconds(20));
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(19)), "");
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(20)), "<1>");
    // A reply is handed out once; a later take does not repeat it.
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(40)), "");
}

TEST(SimEngine, RequestsSplitAcrossReadsOrBehindNoiseAreEachAnsweredOnce) {
    simEngine engine(rulesOf(rectifier), t0);
    // Noise before STX is skipped, and a request split across reads is completed by the bytes of
    // later reads.
    engine.receive("zz\x02", t0);
    engine.receive("S\r\x02S", t0);
    engine.receive("\r\x02S\r", t0);
    // All three requests arrived at t0, so all fall due at t0 + 20, with V stepping 1, 2, 3.
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(20)), "<1><2><3>");
}

TEST(SimEngine, RepliesLeaveInTheOrderOfTheirTimes) {
    simEngine engine(rulesOf("on \"A\" reply \"slow\" delay 50ms\non \"B\" reply \"fast\" delay 10ms\n"), t0);
    engine.receive("AB", t0);
    // B is due at 10 ms and A at 50 ms, so B's reply leaves first even though A arrived first.
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(60)), "fastslow");
}

TEST(SimEngine, TheRequestEndingFirstIsTaken) {
    // "B" ends before "ABC" would, so "ABC" is never seen whole.
    simEngine engine(rulesOf("on \"ABC\" reply \"1\"\non \"B\" reply \"2\"\non \"C\" reply \"3\"\n"), t0);
    engine.receive("ABC", t0);
    // Once B has matched, the bytes up to it are dropped, leaving C to match on its own.
    EXPECT_EQ(engine.takeDue(t0), "23");
}

TEST(SimEngine, EachValueIsShownOncePerMessage) {
    simEngine engine(rulesOf("value V counter 1 9\non \"Q\" reply \"{V:%d}{V:%d}\"\n"), t0);
    engine.receive("QQ", t0);
    // Both placeholders in one message show the same V, and the next message shows the next count:
    // 11, then 22.
    EXPECT_EQ(engine.takeDue(t0), "1122");
}

TEST(SimEngine, LostRepliesFollowTheirRate) {
    simEngine engine(rulesOf("on \"Q\" reply \"R\"\nloss 30%\nseed 9\n"), t0);
    // Each reply is one byte, so the length counts the answers. With seed 9 the drops are the same
    // on every run, and a 30% loss of 1000 puts the expected count near 700.
    engine.receive(std::string(1000, 'Q'), t0);
    size_t answered = engine.takeDue(t0).size();
    EXPECT_GT(answered, 620u);
    EXPECT_LT(answered, 780u);
}

TEST(SimEngine, AGarbledReplyHasExactlyOneByteChanged) {
    simEngine engine(rulesOf("on \"Q\" reply \"ABCDEFGH\"\ngarble 100%\n"), t0);
    for (int i = 0; i < 50; ++i) {
        engine.receive("Q", t0);
        std::string reply = engine.takeDue(t0);
        ASSERT_EQ(reply.size(), 8u);
        int changed = 0;
        // Counts the positions that differ from the rule's text; with garble 100%, every reply is
        // garbled.
        for (size_t b = 0; b < 8; ++b) changed += reply[b] != "ABCDEFGH"[b];
        ASSERT_EQ(changed, 1) << reply;
    }
}

TEST(SimEngine, PeriodicMessagesComeOncePerPeriodWithoutMakingUpMissedOnes) {
    simEngine engine(rulesOf("value V counter 1 9\nevery 100ms send \"P{V:%d}\"\n"), t0);
    EXPECT_EQ(engine.nextDue(), t0 + milliseconds(100));
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(99)), "");
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(100)), "P1");
    // The due times 200 and 300 passed unseen, but only one message comes, and the next falls due
    // on the 100 ms grid at 400, not at 350 + 100.
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(350)), "P2");
    EXPECT_EQ(engine.nextDue(), t0 + milliseconds(400));
}

TEST(SimEngine, ASilentEngineSendsNothingAndForgetsWhatItHeard) {
    simEngine engine(rulesOf(std::string(rectifier) + "every 25ms send \"P\"\n"), t0);
    engine.receive("\x02S\r", t0);
    EXPECT_EQ(engine.command("silent on", t0), "ok");
    engine.receive("\x02S\r\x02S", t0);
    // Neither the reply planned before the silence nor the periodic message leaves.
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(30)), "");
    EXPECT_EQ(engine.command("silent off", t0), "ok");
    engine.receive("\r", t0 + milliseconds(30));
    // The partial \x02S heard during the silence was forgotten, so this CR alone completes
    // nothing.
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(45)), "");
    engine.receive("\x02S\r", t0 + milliseconds(45));
    // V shows 2: the reply dropped by the silence had already taken 1, and the requests heard in
    // silence took none.
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(70)), "<2>P");
}

TEST(SimEngine, ARequestCanSilenceTheEquipmentForAWhile) {
    simEngine engine(rulesOf("on \"Q\" reply \"R\"\non \"Z\" silent 50ms\nevery 20ms send \"P\"\n"), t0);
    engine.receive("QZQ", t0);
    EXPECT_EQ(engine.takeDue(t0), "");  // the reply falls due in the silence
    // The periodic message due at 20 ms falls in the silence and is dropped.
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(20)), "");
    engine.receive("Q", t0 + milliseconds(30));
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(40)), "");
    engine.receive("Q", t0 + milliseconds(50));
    // The silence covered 0 to 50 ms, so the Q at 50 is answered at once, and the periodic message
    // at 60 follows it.
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(60)), "RP");

    engine.receive("Z", t0 + milliseconds(70));
    // silent off also ends a silence that a request started.
    EXPECT_EQ(engine.command("silent off", t0 + milliseconds(70)), "ok");
    engine.receive("Q", t0 + milliseconds(70));
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(70)), "R");
}

TEST(SimEngine, AFloodSendsBytesAtItsPaceForItsTime) {
    simEngine engine(rulesOf("on \"F\" flood 10ms\n"), t0);
    engine.receive("F", t0);
    // A flood hands out 64 bytes per take, with the next chunk due 1 ms later.
    EXPECT_EQ(engine.takeDue(t0).size(), 64u);
    EXPECT_EQ(engine.takeDue(t0), "");
    EXPECT_EQ(engine.nextDue(), t0 + milliseconds(1));
    // At 9 ms only one chunk comes, not one for each missed millisecond.
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(9)).size(), 64u);
    // The flood ran from 0 to 10 ms, so by 10 it is over.
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(10)), "");
    EXPECT_EQ(engine.nextDue(), simClock::time_point::max());

    // The flood command takes seconds: 0.005 is 5 ms, starting at the command's time, and flood 0
    // stops the flood at once.
    EXPECT_EQ(engine.command("flood 0.005", t0 + milliseconds(20)), "ok");
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(20)).size(), 64u);
    EXPECT_EQ(engine.command("flood 0", t0 + milliseconds(21)), "ok");
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(22)), "");
    EXPECT_EQ(engine.nextDue(), simClock::time_point::max());
}

TEST(SimEngine, AFloodThatEndsUnseenOrInSilenceLeavesNothingDue) {
    // Otherwise the line's loop would find something due at once, for ever.
    simEngine engine(rulesOf("on \"F\" flood 10ms\n"), t0);
    engine.receive("F", t0);
    engine.takeDue(t0);
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(500)), "");
    EXPECT_EQ(engine.nextDue(), simClock::time_point::max());

    engine.receive("F", t0 + milliseconds(600));
    engine.command("silent on", t0 + milliseconds(600));
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(600)), "");
    // A flood begun in silence sends nothing but keeps its pace, falling due again 1 ms later.
    EXPECT_EQ(engine.nextDue(), t0 + milliseconds(601));
}

TEST(SimEngine, SetHoldsAValueUntilReleased) {
    simEngine engine(rulesOf(rectifier), t0);
    EXPECT_EQ(engine.command("set V 42", t0), "ok");
    engine.receive("\x02S\r", t0);
    // Spaces around and between the words are ignored.
    EXPECT_EQ(engine.command("  release   V ", t0), "ok");
    engine.receive("\x02S\r", t0);
    // The held value answers the first request; after release, the second request shows 2.
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(20)), "<42><2>");
}

TEST(SimEngine, LoadReplacesTheRulesAndABadFileKeepsTheOldOnes) {
    simEngine engine(rulesOf(rectifier), t0);
    auto good = test::writeFile("good.sim", "value W fixed 5\non \"\\x02S\\r\" reply \"[{W:%d}]\"\n");
    auto bad = test::writeFile("bad.sim", "value W fixed 5\nvalue W fixed 6\n");
    // A failing load names the file and, for a parse error, the line number.
    EXPECT_EQ(engine.command("load " + bad.string(), t0), "error: " + bad.string() + ":2: value \"W\" declared twice");
    EXPECT_EQ(engine.command("load /no/such/file", t0), "error: /no/such/file: cannot read the file");
    engine.receive("\x02S\r", t0);
    // The old rules, with their 20 ms delay, still answer after both failed loads.
    EXPECT_EQ(engine.takeDue(t0 + milliseconds(20)), "<1>");
    EXPECT_EQ(engine.command("load " + good.string(), t0), "ok");
    engine.receive("\x02S\r", t0);
    // The new rule has no delay, so its reply is due at once.
    EXPECT_EQ(engine.takeDue(t0), "[5]");
    // V was dropped together with the old rules.
    EXPECT_EQ(engine.command("set V 1", t0), "error: no value named \"V\"");
}

struct commandCase {
    const char* line;
    const char* answer;
};

// Each case is one command line, run against the rectifier rules, and the exact answer expected
// for it.
class SimEngineCommand : public ::testing::TestWithParam<commandCase> {};

TEST_P(SimEngineCommand, AnswersAWrongCommandWithAnErrorLine) {
    simEngine engine(rulesOf(rectifier), t0);
    EXPECT_EQ(engine.command(GetParam().line, t0), GetParam().answer);
}

// Covers an empty line, an unknown word, an unknown value, a non-number, an extra word, release
// without a name (which answers with the full command usage), a bad silent argument, floods
// outside 0 to 86400 seconds, and load with no path.
INSTANTIATE_TEST_SUITE_P(
    Table, SimEngineCommand,
    ::testing::Values(commandCase{"", "error: unknown command \"\""},
                      commandCase{"raise V 1 2", "error: unknown command \"raise\""},
                      commandCase{"set X 1", "error: no value named \"X\""},
                      commandCase{"set V high", "error: \"high\" is not a number"},
                      commandCase{"set V 1 2", "error: unexpected \"2\""},
                      commandCase{"release", "error: usage: set NAME VALUE | release NAME | silent on|off | load RULES | flood SECONDS"},
                      commandCase{"silent yes", "error: silent takes on or off"},
                      commandCase{"flood -1", "error: \"-1\" is not a number of seconds from 0 to 86400"},
                      commandCase{"flood 1e9", "error: \"1e9\" is not a number of seconds from 0 to 86400"},
                      commandCase{"load", "error: load takes the path of a rules file"}));

}  // namespace
}  // namespace korval

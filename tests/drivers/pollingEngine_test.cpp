// The polling engine on a pseudo-terminal: transactions and their statuses, fault
// tolerance and its log, initialisation sequences, replies in pieces and among
// garbage, error replies, pacing, disabled drivers and commands, opening the line,
// and stopping.
#include "drivers/pollingEngine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "drivers/driver.h"
#include "drivers/port.h"
#include "engineFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using std::chrono::milliseconds;
using status = gtransactionStatus;

// A driver answering "S\r" with "V<digits>\r"; the lines given go into the driver.
std::string stationWith(const std::string& driverLines, const std::string& pollLines = "    POLL RTU, STATUS\n",
                        const std::string& portLines = "") {
    // The given port lines go before the polling sequence, the given poll lines inside it, and the
    // given driver lines after RTU's STATUS command and VALUE response, so tests can add TIMEOUT,
    // TOLERANCE, ERROR_PATTERN, more commands or an INIT_SEQUENCE. A reply matches VALUE_MASK when
    // it is V, then one or more digits, then the suffix "\r". The @LINE@ placeholder goes to load
    // unchanged.
    return "PORT LINE\n  DEVICE_PATH @LINE@\n" + portLines + "  POLLING_SEQUENCE\n" + pollLines +
           "  END\nEND\n"
           "DRIVER RTU\n  COMMAND STATUS, \"S\\r\", VALUE\n  RESPONSE VALUE, VALUE_MASK\n" +
           driverLines +
           "END\n"
           "MASK VALUE_MASK\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 0.05\nEND\n";
}

// Adds nothing, so load, bind, answer, startEngine, engine, equipment, line, events, transactions
// and the other helpers used below all come from test::engineFixture.
class pollingEngineTest : public test::engineFixture {};

TEST_F(pollingEngineTest, withToleranceTwoTheThirdTimeoutIsAFaultAndTheNextReplyEndsIt) {
    load(stationWith("  TIMEOUT 0.03\n  TOLERANCE 2\n"));
    test::recordingField& field = bind("VALUE", 1);
    test::recordingFollower& follower = followTimeouts(&driver());
    // The answer function numbers requests from zero, so requests 0, 1 and 2 meet silence and
    // request 3 gets V12. With TOLERANCE 2, the first two silences are only tolerated. The third
    // is timedOut and logs the fault. Reply 3 is valid and logs the recovery.
    answer([](const std::string&, size_t number) { return number < 3 ? "" : "V12\r"; });
    startEngine();
    // Waiting for the recovery line and for two field calls means the fourth transaction has ended
    // and reached the field before the engine is stopped.
    ASSERT_TRUE(events.waitForText("Réétablissement de communications avec RTU"));
    ASSERT_TRUE(field.calls.waitForCount(2));
    engine->stop();
    drainQueue();

    // Polling goes on until stop, so the number of statuses past the fourth varies and only the
    // first four are compared.
    std::vector<status> statuses = statusesOf("STATUS");
    ASSERT_GE(statuses.size(), 4u);
    EXPECT_EQ(std::vector<status>(statuses.begin(), statuses.begin() + 4),
              (std::vector<status>{status::timeoutTolerated, status::timeoutTolerated, status::timedOut,
                                   status::validResponse}));
    // Exactly two lines are expected, so the two tolerated timeouts log nothing.
    EXPECT_EQ(events.lines.snapshot(),
              (std::vector<test::loggedLine>{{geventKind::fault, "Défaut de communications avec RTU"},
                                             {geventKind::recovery, "Réétablissement de communications avec RTU"}}));
    std::vector<std::string> calls = field.calls.snapshot();
    // The tolerated timeouts leave the field alone: its first call is the failure from the third
    // timeout, then the decoded 12.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2),
              (std::vector<std::string>{"fail:1", "decode:12"}));
    std::vector<bool> followed = follower.calls.snapshot();
    ASSERT_GE(followed.size(), 2u);
    // The follower's first two calls are true when the fault begins and false when the valid reply
    // ends it.
    EXPECT_EQ(std::vector<bool>(followed.begin(), followed.begin() + 2), (std::vector<bool>{true, false}));
}

TEST_F(pollingEngineTest, aTimeoutDuringTheInitSequenceIsAFaultAtOnceAndHoldsThePolls) {
    // INIT is sent before STATUS. Request 0 (INIT) is silent and every later request gets V1\r.
    // Even with TOLERANCE 2, that first silence is a fault at once, and the STATUS poll of the
    // same pass is skipped rather than sent.
    load(stationWith("  TIMEOUT 0.03\n  TOLERANCE 2\n  COMMAND INIT, \"I\\r\", VALUE\n  INIT_SEQUENCE INIT\n"));
    test::recordingField& field = bind("VALUE");
    answer([](const std::string&, size_t number) { return number == 0 ? "" : "V1\r"; });
    startEngine();
    ASSERT_TRUE(events.waitForText("Réétablissement de communications avec RTU"));
    // Four transactions are enough to cover the failed pass and the INIT and STATUS of the retried
    // pass.
    ASSERT_TRUE(transactions.waitFor([](const auto& all) { return all.size() >= 4; }));
    engine->stop();

    std::vector<test::endedTransaction> ended = transactions.snapshot();
    std::vector<std::pair<std::string, status>> seen;
    for (size_t i = 0; i < 4; ++i) seen.emplace_back(ended[i].command, ended[i].status);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, status>>{{"INIT", status::timedOut},
                                                                 {"STATUS", status::skipped},
                                                                 {"INIT", status::validResponse},
                                                                 {"STATUS", status::validResponse}}));
    EXPECT_EQ(events.lines.snapshot().front(),
              (test::loggedLine{geventKind::fault, "Défaut de communications avec RTU"}));
    // The very first request on the line is the init command, which confirms that INIT runs ahead
    // of the polls.
    EXPECT_EQ(equipment->requests.snapshot().front().request, "I\r");
    ASSERT_TRUE(field.calls.waitForCount(3));
    std::vector<std::string> calls = field.calls.snapshot();
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              (std::vector<std::string>{"fail:1", "fail:1", "decode:V1"}));  // the init reply, the held poll
}

TEST_F(pollingEngineTest, aReplyInPiecesAfterGarbageIsRecognisedOnItsLastByte) {
    // The 3 s driver timeout is far longer than the time the pieces take to arrive, so a quick
    // result can only come from recognising the reply by its bytes.
    load(stationWith("  TIMEOUT 3\n"));
    test::recordingField& field = bind("VALUE");
    answer([this](const std::string&, size_t number) -> std::string {
        if (number > 0) return "";
        line.send("??V\rV");  // garbage, and a V without digits
        std::this_thread::sleep_for(milliseconds(20));
        line.send("4");
        std::this_thread::sleep_for(milliseconds(20));
        return "2\rV99\r";
    });
    startEngine();
    ASSERT_TRUE(transactions.waitForCount(1));
    // The timer starts at answeredAt, when the responder returned the last piece, and stops as
    // soon as the first transaction has ended.
    auto answered = equipment->requests.snapshot().front().answeredAt;
    auto recognisedAfter = std::chrono::steady_clock::now() - answered;
    ASSERT_TRUE(field.calls.waitForCount(1));
    EXPECT_EQ(statusesOf("STATUS").front(), status::validResponse);
    EXPECT_EQ(field.calls.snapshot().front(), "decode:V42");
    EXPECT_LT(recognisedAfter, milliseconds(1500));  // the driver's timeout is 3 s
}

TEST_F(pollingEngineTest, anErrorReplyFailsTheFieldsButIsNoCommunicationFault) {
    // Every reply is ERR\r, which matches ERROR_PATTERN. The transaction ends as errorResponse,
    // and the field fails just as it does on a timeout.
    load(stationWith("  TIMEOUT 0.5\n  ERROR_PATTERN ERR\n"));
    test::recordingField& field = bind("VALUE");
    answer([](const std::string&, size_t) { return "ERR\r"; });
    startEngine();
    // Three field calls mean several error replies in a row, and events must still be empty, so no
    // count of error replies turns into a communication fault.
    ASSERT_TRUE(field.calls.waitForCount(3));
    engine->stop();
    EXPECT_EQ(statusesOf("STATUS").front(), status::errorResponse);
    EXPECT_EQ(field.calls.snapshot().front(), "fail:1");
    EXPECT_TRUE(events.lines.snapshot().empty());
}

TEST_F(pollingEngineTest, withSlowPollingEvenACommandDelayOfZeroWaitsTenMilliseconds) {
    // SlowPolling is set before load, so it is in force from the first request.
    settings->writeNumber("Settings", "SlowPolling", 1);
    load(stationWith(""));
    answer([](const std::string&, size_t) { return "V1\r"; });
    startEngine();
    ASSERT_TRUE(equipment->requests.waitForCount(4));
    engine->stop();
    std::vector<test::responder::arrival> seen = equipment->requests.snapshot();
    // Every gap is checked, from each reply having been written to the next request arriving; the
    // driver declares no delay at all.
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].at - seen[i - 1].answeredAt, milliseconds(10)) << "request " << i;
    }
}

TEST_F(pollingEngineTest, aDisabledCommandCompletesAtOnceWithNothingSent) {
    // ALARMS is a second command of the same driver, polled after STATUS in each pass.
    load(stationWith("  COMMAND ALARMS, \"A\\r\", VALUE\n", "    POLL RTU, STATUS\n    POLL RTU, ALARMS\n"));
    answer([](const std::string&, size_t) { return "V1\r"; });
    startEngine();
    engine->setCommandEnabled(driver(), *driver().findCommand("ALARMS"), false);
    // ALARMS is disabled only after start. Waiting for two disabled transactions makes sure the
    // switch is in force before the requests are counted.
    ASSERT_TRUE(transactions.waitFor([](const auto& all) {
        size_t disabled = 0;
        for (const auto& ended : all) disabled += ended.status == status::disabled;
        return disabled >= 2;
    }));
    size_t before = equipment->requests.snapshot().size();
    // Three requests after the count span more than one pass, so an ALARMS request would show if
    // any were sent.
    ASSERT_TRUE(equipment->requests.waitForCount(before + 3));
    engine->stop();
    for (const test::endedTransaction& ended : transactions.snapshot()) {
        if (ended.status == status::disabled) {
            // Every disabled transaction ends in the disabledCommandSent state.
            EXPECT_EQ(ended.state, gportState::disabledCommandSent);
        }
    }
    std::vector<test::responder::arrival> seen = equipment->requests.snapshot();
    for (size_t i = before; i < seen.size(); ++i) EXPECT_EQ(seen[i].request, "S\r");
}

TEST_F(pollingEngineTest, aDisabledDriverSendsNothingAndItsFieldsGoInactiveUntilEnabled) {
    load(stationWith(""));
    test::recordingField& field = bind("VALUE");
    answer([](const std::string&, size_t) { return "V1\r"; });
    startEngine();
    ASSERT_TRUE(equipment->requests.waitForCount(1));
    // The driver is switched off by a script while it is being polled, and the next pass marks its
    // STATUS transaction skipped.
    engine->setDriverEnabled(driver(), false, gswitchedBy::script);
    ASSERT_TRUE(transactions.waitFor([](const auto& all) { return !all.empty() && all.back().status == status::skipped; }));
    // The port now idles: every request sent was one answered before the switch.
    size_t sent = equipment->requests.snapshot().size();
    std::vector<status> statuses = statusesOf("STATUS");
    // All STATUS replies here are valid, so equal counts mean no request was sent after the switch
    // without being answered.
    EXPECT_EQ(sent, static_cast<size_t>(std::count(statuses.begin(), statuses.end(), status::validResponse)));
    // The field is told inactive:1 when its driver is disabled, and inactive:0 once polling brings
    // new data after it is enabled again.
    ASSERT_TRUE(field.calls.waitFor([](const auto& calls) {
        return std::find(calls.begin(), calls.end(), "inactive:1") != calls.end();
    }));
    engine->setDriverEnabled(driver(), true, gswitchedBy::script);
    // Two more requests after enabling show that polling resumed on the same port.
    ASSERT_TRUE(equipment->requests.waitForCount(sent + 2));
    ASSERT_TRUE(field.calls.waitFor([](const auto& calls) {
        return std::find(calls.begin(), calls.end(), "inactive:0") != calls.end();
    }));
}

TEST_F(pollingEngineTest, aDriverHeldAtTheHeadOfThePassDoesNotHoldUpTheOthers) {
    // PLC is a second driver whose READ command expects no response, polled after RTU's STATUS in
    // the same pass.
    load(stationWith("", "    POLL RTU, STATUS\n    POLL PLC, READ\n") + "DRIVER PLC\n  COMMAND READ, \"R\\r\"\nEND\n");
    // Nothing is ever answered, and RTU is disabled right after start, so RTU sits at the head of
    // every pass.
    answer([](const std::string&, size_t) { return ""; });
    startEngine();
    engine->setDriverEnabled(driver(), false, gswitchedBy::script);
    auto reads = [](const std::vector<test::responder::arrival>& all) {
        return std::count_if(all.begin(), all.end(), [](const auto& a) { return a.request == "R\r"; });
    };
    ASSERT_TRUE(equipment->requests.waitFor([&](const auto& all) { return reads(all) >= 1; }));
    const auto before = reads(equipment->requests.snapshot());
    // Three more READ requests after the first show that PLC keeps being polled pass after pass.
    EXPECT_TRUE(equipment->requests.waitFor([&](const auto& all) { return reads(all) >= before + 3; }));
}

TEST_F(pollingEngineTest, aMissingDeviceIsRetriedAndLoggedOnceUntilItAppears) {
    // The device path names a link that does not exist yet, so each attempt to open the line fails
    // until the link is made.
    std::filesystem::path link = test::freshFolder() / "device";
    load("PORT LINE\n  DEVICE_PATH " + link.string() +
         "\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n  END\nEND\n"
         "DRIVER RTU\n  COMMAND STATUS, \"S\\r\"\nEND\n");
    startEngine();
    ASSERT_TRUE(events.waitForText("LINE n'as pas pu être ouvert sur " + link.string()));
    std::this_thread::sleep_for(milliseconds(300));  // a retry or more, each logging nothing
    // The link is pointed at the pseudo-terminal's slave side, so the next retry opens the line.
    std::filesystem::create_symlink(line.slavePath(), link);
    ASSERT_TRUE(events.waitForText("LINE ouvert"));
    // Exactly one fault line and one recovery line: the retries during the sleep logged nothing.
    EXPECT_EQ(events.lines.snapshot(),
              (std::vector<test::loggedLine>{{geventKind::fault, "LINE n'as pas pu être ouvert sur " + link.string()},
                                             {geventKind::recovery, "LINE ouvert"}}));
}

TEST_F(pollingEngineTest, disablingThePortClosesItsLineAndEnablingOpensItAgain) {
    load(stationWith(""));
    answer([](const std::string&, size_t) { return "V1\r"; });
    startEngine();
    ASSERT_TRUE(equipment->requests.waitForCount(1));
    // Disabling the port closes its line. This is logged as a plain line, unlike the fault and
    // recovery logged when the device is missing.
    engine->setPortEnabled(port(), false);
    ASSERT_TRUE(events.waitForText("LINE fermé"));
    EXPECT_EQ(engine->runnerOf(port())->state(), gportState::closed);
    engine->setPortEnabled(port(), true);
    ASSERT_TRUE(events.waitForText("LINE ouvert"));
    EXPECT_EQ(events.lines.snapshot(), (std::vector<test::loggedLine>{{geventKind::plain, "LINE fermé"},
                                                                      {geventKind::plain, "LINE ouvert"}}));
}

TEST_F(pollingEngineTest, stoppingEndsAReadInProgressAtOnce) {
    // A 10 s timeout and a silent device keep the first STATUS read waiting when stop is called.
    load(stationWith("  TIMEOUT 10\n"));
    answer([](const std::string&, size_t) { return ""; });
    startEngine();
    ASSERT_TRUE(equipment->requests.waitForCount(1));
    auto before = std::chrono::steady_clock::now();
    engine->stop();
    // Stop returns in well under the driver timeout, so the read is ended, not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_EQ(engine->runnerOf(port())->state(), gportState::closed);
    EXPECT_TRUE(events.lines.snapshot().empty());  // no fault is logged for the abandoned read
}

}  // namespace
}  // namespace korval

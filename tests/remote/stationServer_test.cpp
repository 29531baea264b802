// The station side of the remote station protocol, spoken to by the remote side's
// session: handshakes by version, the state transfer, pushed changes and events,
// sign-on by challenge with the arbitration, acknowledgement, remote commands and
// requests, connection authentication and the shut-down notice.
#include <gtest/gtest.h>

#include "drivers/driver.h"
#include "log/loggedEvent.h"
#include "net/stationDiscovery.h"
#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "remote/peerMessages.h"
#include "remote/remoteRequestClient.h"
#include "remoteStation.h"
#include "scl/sclRunningStation.h"
#include "scl/sclThreadTask.h"
#include "station/screen.h"

namespace korval {
namespace {

using test::remoteCopy;

// Adds nothing to test::remoteStation; serve, connect, onQueue and reg come from it.
class stationServer : public test::remoteStation {};

// Each version threshold of the handshake, old monitoring kind included: the copy
// holds every register that is not local and the screen, with its indicator bound.
TEST_F(stationServer, remoteComputersOfEveryVersionReceiveTheWholeState) {
    serve();
    // Each version gets its own copy, ended at the close of its round.
    for (uint32_t version : {501u, 508u, 510u, 511u, 512u, 513u, 514u, 515u, 516u, 517u, 518u, 520u}) {
        SCOPED_TRACE(version);
        std::unique_ptr<remoteCopy> remote = connect(version);
        EXPECT_NE(remote->copy->registers().find(gstr("DOOR")), nullptr);
        EXPECT_NE(remote->copy->registers().find(gstr("VOLTS")), nullptr);
        EXPECT_EQ(remote->copy->registers().find(gstr("NOTE")), nullptr);
        ASSERT_NE(remote->copy->screens().find(gstr("MAIN")), nullptr);
        EXPECT_EQ(remote->copy->screens().find(gstr("MAIN"))->indicators().size(), 1u);
        EXPECT_TRUE(remote->heard.waitFor("status nobody"));
        // The station settles on 510 below 511 and on 520 from 511 up. For example, 508 gives 510,
        // 515 gives 520, and 501, the old monitoring kind, also gives 510.
        const uint32_t expected = version < 511 ? 510 : 520;
        EXPECT_EQ(remote->session->stationVersion(), version == 501 ? 510 : expected);
    }
}

TEST_F(stationServer, theNewHandshakeAnnouncesTheItemCount) {
    serve();
    std::unique_ptr<remoteCopy> remote = connect();
    // The image block and its default image, the screen with its indicator, three registers.
    EXPECT_EQ(remote->session->announcedItems(), 1u + 2u + 3u);
}

TEST_F(stationServer, aPeerFollowingEveryEventLearnsWhichDriversAreOff) {
    serve();
    const gdriver& driver = *station->drivers().find(gstr("RTU"));
    ASSERT_EQ(runtime->operations().setDriverEnabled(goperationSource::script(), driver, false).get(),
              goperationOutcome::done);
    std::unique_ptr<remoteCopy> all = connect();
    // The driver went off before this copy connected, yet the event must still reach it.
    EXPECT_TRUE(all->heard.waitFor("event RTU désactivé"));
    gsessionOptions alarmsOnly = sessionAt();
    alarmsOnly.logOnlyAlarms = true;
    std::unique_ptr<remoteCopy> onlyAlarms = connect(alarmsOnly);
    ASSERT_TRUE(onlyAlarms->heard.waitFor("status nobody"));
    // An empty job run to its end on the station's queue, so work queued before it has run before
    // the count below.
    onQueue([] {});
    const auto heard = onlyAlarms->heard.heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "event RTU désactivé"), 0);
}

TEST_F(stationServer, registerChangesReachEveryRemoteComputerAfterItsState) {
    serve();
    std::unique_ptr<remoteCopy> first = connect();
    std::unique_ptr<remoteCopy> old = connect(512);
    // The change is made on the station's queue after both copies hold their state, so each must
    // receive it as a pushed change. The 512 copy checks that an older version gets it too.
    onQueue([&] { reg("DOOR").getBistateSupplement()->setValue(true, true); });
    for (remoteCopy* remote : {first.get(), old.get()}) {
        ASSERT_TRUE(remote->heard.waitFor("register DOOR 6"));
        EXPECT_TRUE(remote->copy->registers().find(gstr("DOOR"))->unacknowledgedAlarm());
    }
}

TEST_F(stationServer, eventsAreForwardedUnlessThePeerWantsOnlyAlarms) {
    serve();
    std::unique_ptr<remoteCopy> all = connect();
    gsessionOptions alarmsOnly = sessionAt();
    alarmsOnly.logOnlyAlarms = true;
    std::unique_ptr<remoteCopy> onlyAlarms = connect(alarmsOnly);
    ASSERT_TRUE(all->heard.waitFor("status nobody"));
    ASSERT_TRUE(onlyAlarms->heard.waitFor("status nobody"));
    // Events are handed straight to the server, one plain and one that turns an alarm on, both at
    // time zero.
    server->forwardEvent({geventTime::fromUnix(0), int32_t(geventKind::plain), gorigin::local, gstr("plain")});
    server->forwardEvent({geventTime::fromUnix(0), int32_t(geventKind::alarmOn), gorigin::local, gstr("alarm")});
    EXPECT_TRUE(all->heard.waitFor("event plain"));
    EXPECT_TRUE(all->heard.waitFor("event alarm"));
    // The alarm was forwarded after the plain event, so once it is heard, the plain one would have
    // been heard had it been sent.
    EXPECT_TRUE(onlyAlarms->heard.waitFor("event alarm"));
    const auto heard = onlyAlarms->heard.heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "event plain"), 0);
}

TEST_F(stationServer, signOnByChallengeIsAnsweredByItsOwnCode) {
    struct signOnCase {
        const char* what;
        const char* name;
        const char* password;
        std::string answer;
        // Counts are cumulative over the cases run so far.
        int times;  // the answer heard that many times so far
    };
    serve();
    std::unique_ptr<remoteCopy> remote = connect();
    // An unknown user and a wrong password get the same answer, so the second case waits for 0x1b
    // a second time. Only the right password brings 0x36.
    for (const signOnCase& c : {signOnCase{"wrong password", "u3", "wrong", "answer 0x1b", 1},
                                signOnCase{"unknown user", "nobody", password, "answer 0x1b", 2},
                                signOnCase{"right password", "u3", password, "answer 0x36", 1}}) {
        SCOPED_TRACE(c.what);
        remote->session->signOn(c.name, c.password);
        EXPECT_TRUE(remote->heard.waitFor(c.answer, c.times));
    }
    // The status names the user and its level, here u3 at 3.
    EXPECT_TRUE(remote->heard.waitFor("status you u3 3"));
    remote->session->signOff();
    EXPECT_TRUE(remote->heard.waitFor("status nobody"));
}

TEST_F(stationServer, oldRemoteComputersSignOnWithTheirPassword) {
    serve();
    std::unique_ptr<remoteCopy> remote = connect(510);
    // Version 510 takes the password sign-on, which must still reach status you.
    remote->session->signOn("u2", password);
    EXPECT_TRUE(remote->heard.waitFor("status you u2 2"));
}

TEST_F(stationServer, remoteSignOnWhileNotAllowedIsAnswered0x1E) {
    // With AllowSignOn at 0, the sign-on is answered 0x1e instead of being checked.
    serve({{"AllowSignOn", 0}});
    std::unique_ptr<remoteCopy> remote = connect();
    remote->session->signOn("u3", password);
    EXPECT_TRUE(remote->heard.waitFor("answer 0x1e"));
}

// Higher level: asked to confirm, then the present user is forced out; equal or
// lower: refused.
TEST_F(stationServer, aHigherUserConfirmsAndForcesTheLowerOneOut) {
    serve();
    std::unique_ptr<remoteCopy> low = connect();
    std::unique_ptr<remoteCopy> high = connect();
    low->session->signOn("u2", password);
    ASSERT_TRUE(low->heard.waitFor("status you u2 2"));
    // Every other copy is told who is signed on, which is how high sees u2 before it tries.
    ASSERT_TRUE(high->heard.waitFor("status other u2"));
    high->session->signOn("u3", password);
    ASSERT_TRUE(high->heard.waitFor("confirm u3"));
    // u2 is forced out only after the confirmation, not on the first request.
    high->session->confirmSignOn();
    EXPECT_TRUE(high->heard.waitFor("status you u3 3"));
    // The forced-out copy hears 0x11, then sees u3 as the other user.
    EXPECT_TRUE(low->heard.waitFor("answer 0x11"));
    EXPECT_TRUE(low->heard.waitFor("status other u3"));
    low->session->signOn("u2", password);
    // u2 against a signed-on u3 is the equal-or-lower case, refused with 0x1d.
    EXPECT_TRUE(low->heard.waitFor("answer 0x1d"));
}

TEST_F(stationServer, onlyAUserSignedOnFromThatComputerAcknowledgesAScreen) {
    serve();
    // DOOR is put in alarm before either copy connects.
    onQueue([&] { reg("DOOR").getBistateSupplement()->setValue(true, true); });
    std::unique_ptr<remoteCopy> other = connect();
    std::unique_ptr<remoteCopy> remote = connect();
    remote->session->signOn("u2", password);
    ASSERT_TRUE(remote->heard.waitFor("status you u2 2"));
    other->session->acknowledgeScreen(gstr("MAIN"));
    other->session->acknowledgeScreen(gstr("MAIN"));  // a second message: the first was handled
    ASSERT_TRUE(other->heard.waitFor("status other u2"));
    onQueue([] {});
    // The copy with nobody signed on from it left DOOR's alarm unacknowledged.
    EXPECT_TRUE(reg("DOOR").unacknowledgedAlarm());
    remote->session->acknowledgeScreen(gstr("MAIN"));
    // The pushed change for DOOR shows the acknowledgement reached the station. The empty job
    // after it lets the station's own state settle before it is read.
    EXPECT_TRUE(remote->heard.waitFor("register DOOR 7"));
    onQueue([] {});
    EXPECT_FALSE(reg("DOOR").unacknowledgedAlarm());
}

TEST_F(stationServer, anUnknownScreenEndsTheConnection) {
    serve();
    std::unique_ptr<remoteCopy> remote = connect();
    remote->session->acknowledgeScreen(gstr("NOWHERE"));
    // A screen name the station does not know ends the connection, and ending() reports
    // fsocketLost.
    EXPECT_EQ(remote->ending(), fsocketLost);
}

TEST_F(stationServer, remoteCommandsRunAtControlLevelOnly) {
    serve();
    std::unique_ptr<remoteCopy> remote = connect();
    // The command is named by the id remoteCommandId derives from the program's name, as are TALK
    // and ANSWER below.
    const uint32_t command = remoteCommandId(gstr("COMMAND"));
    remote->session->runCommand(command);
    // With nobody signed on, the command is refused without ending the connection; u2 is then
    // enough to run it to its end.
    EXPECT_TRUE(remote->heard.waitFor("command not permitted"));
    remote->session->signOn("u2", password);
    ASSERT_TRUE(remote->heard.waitFor("status you u2 2"));
    remote->session->runCommand(command);
    EXPECT_TRUE(remote->heard.waitFor("command ended"));
    // A program the menu does not offer is no remote command: the connection ends.
    remote->session->runCommand(remoteCommandId(gstr("ANSWER")));
    EXPECT_EQ(remote->ending(), fsocketLost);
}

// TALK: INFO "hello"; INPUT A$, OK% offering "old"; PRINT OK%; A$; CONFIRM
// without a flag (a refusal ends it); PRINT "went".
struct consoleCase {
    // One entry per question, in order; std::nullopt declines the question.
    std::vector<std::optional<std::string>> answers;
    // Everything the console was told, in order, as it writes it into the heard list.
    std::vector<std::string> said;
};

TEST_F(stationServer, aRemoteCommandsConsoleIsCarriedOutOnTheRequestingComputer) {
    serve();
    for (const consoleCase& c : {
             // Bob and yes answer both questions: OK% prints vrai, A$ is Bob, and the confirmation
             // lets the last line run.
             consoleCase{{"Bob", "yes"}, {"info hello", "input \nName? [old]", "print vraiBob", "confirm \nGo?", "print went"}},
             consoleCase{{std::nullopt, std::nullopt}, {"info hello", "input \nName? [old]", "print fauxold", "confirm \nGo?"}},
         }) {
        // The expected line count, 5 or 4, tells the two cases apart in a failure.
        SCOPED_TRACE(c.said.size());
        // said and console are declared before remote, so they outlive the copy that writes into
        // them.
        test::heardMessages said;
        test::scriptedRemoteConsole console(said, c.answers);
        gsessionOptions options = sessionAt();
        options.console = &console;
        std::unique_ptr<remoteCopy> remote = connect(options);
        remote->session->signOn("u2", password);
        ASSERT_TRUE(remote->heard.waitFor("status you u2 2"));
        remote->session->runCommand(remoteCommandId(gstr("TALK")));
        // The program has ended before the lines are compared, so said holds all it will get.
        ASSERT_TRUE(remote->heard.waitFor("command ended"));
        EXPECT_EQ(said.heard(), c.said);
    }
}

TEST_F(stationServer, aRemoteComputerWithoutAConsoleDeclinesTheQuestions) {
    serve();
    std::unique_ptr<remoteCopy> remote = connect();
    remote->session->signOn("u2", password);
    ASSERT_TRUE(remote->heard.waitFor("status you u2 2"));
    remote->session->runCommand(remoteCommandId(gstr("TALK")));
    // Without a console each question is declined, and the program must still end.
    EXPECT_TRUE(remote->heard.waitFor("command ended"));
}

// A question nobody answers holds its program only while the peer is there and
// programs are not forced to end.
TEST_F(stationServer, aQuestionLeftUnansweredGivesWayWhenThePeerGoesOrProgramsAreForcedToEnd) {
    serve();
    for (bool peerGoes : {true, false}) {
        SCOPED_TRACE(peerGoes);
        test::heardMessages said;
        // With no answers and true, the console holds the first question unanswered, as the wait
        // for the input line below shows.
        test::scriptedRemoteConsole console(said, {}, true);
        gsessionOptions options = sessionAt();
        options.console = &console;
        std::unique_ptr<remoteCopy> remote = connect(options);
        // The copy's reader waits in the console: it is let go before the copy ends.
        const std::unique_ptr<test::scriptedRemoteConsole, void (*)(test::scriptedRemoteConsole*)> letGo(
            &console, [](test::scriptedRemoteConsole* held) { held->release(); });
        remote->session->signOn("u2", password);
        ASSERT_TRUE(remote->heard.waitFor("status you u2 2"));
        remote->session->runCommand(remoteCommandId(gstr("TALK")));
        ASSERT_TRUE(said.waitFor("input \nName? [old]"));
        // Within 200 ms the program must still be running, held by its question.
        EXPECT_FALSE(sclThreadTasks::waitForAll(200));
        if (peerGoes) {
            // Closing the session lets the held question give way, and every program must end
            // within 5 s.
            remote->session->close();
            EXPECT_TRUE(sclThreadTasks::waitForAll(5000));
        } else {
            // forceToEnd must succeed while the question is still held.
            EXPECT_TRUE(sclThreadTasks::forceToEnd(nullptr));
            sclThreadTasks::allowStarts();
        }
    }
}

// Sends request 7 for program, with its parameters, to the loopback address on port, and collects
// each reply in arrival order. The callback captures replies by reference, and the vector is
// returned once sendRemoteRequest returns; its wait is bounded by 5 s.
std::vector<gremoteReply> request(uint16_t port, const char* program, std::vector<gstr> parameters) {
    std::vector<gremoteReply> replies;
    sendRemoteRequest({0x7F000001, port}, {7, gstr(program), std::move(parameters)},
                      [&](const gremoteReply& reply) { replies.push_back(reply); }, std::chrono::seconds(5));
    return replies;
}

TEST_F(stationServer, remoteRequestsAreAnsweredByTheirProgram) {
    // AllowRtsRequests 1 lets requests through; without it every request is refused, as the next
    // test shows.
    serve({{"AllowRtsRequests", 1}});
    // ANSWER given it replies got it, then an error answer, then an empty ended reply, each
    // carrying request id 7.
    EXPECT_EQ(request(server->port(), "ANSWER", {gstr("it")}),
              (std::vector<gremoteReply>{{7, greplyKind::answer, gstr("got it")},
                                         {7, greplyKind::errorAnswer, gstr("careful")},
                                         {7, greplyKind::ended, gstr()}}));
    // A program that fails gives a single failed reply whose text names the failing line.
    const std::vector<gremoteReply> failed = request(server->port(), "BROKEN", {});
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].kind, greplyKind::failed);
    EXPECT_NE(std::string(failed[0].text.view()).find("line 2:"), std::string::npos) << failed[0].text.view();
    // A program the station does not have is refused, with nothing else sent.
    const std::vector<gremoteReply> missing = request(server->port(), "MISSING", {});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].kind, greplyKind::refused);
}

TEST_F(stationServer, remoteRequestsAreRefusedUnlessAllowed) {
    serve();
    const std::vector<gremoteReply> replies = request(server->port(), "ANSWER", {});
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].kind, greplyKind::refused);
}

TEST_F(stationServer, connectionAuthenticationTakesOnlyTheRightCredentials) {
    // ConnectAuthentication 1 requires a user and password when connecting.
    serve({{"ConnectAuthentication", 1}});
    gsessionOptions options = sessionAt();
    options.user = "u1";
    options.password = password;
    EXPECT_NE(connect(options)->copy->registers().find(gstr("DOOR")), nullptr);
    options.password = "wrong";
    // Built directly, not through connect(), so the throw from its own connect can be checked.
    remoteCopy refused({ui, events, *settings}, options);
    EXPECT_THROW(refused.session->connect(), fsocketError);
    // Below 511 there is no authentication to offer: nothing is sent at all.
    remoteCopy old({ui, events, *settings}, sessionAt(509));
    // A 509 copy offers no credentials to a station that requires them, and its connect throws.
    EXPECT_THROW(old.session->connect(), fsocketError);
}

TEST_F(stationServer, aStationThatRefusesMonitoringClosesWithoutAByte) {
    serve({{"AllowConnect", 0}});
    remoteCopy remote({ui, events, *settings}, sessionAt());
    try {
        remote.session->connect();
        FAIL() << "connected";
    } catch (fsocketError fault) {
        EXPECT_EQ(fault, fsocketLost);
    }
}

TEST_F(stationServer, stoppingTellsPeersFromVersion516AndClosesTheOthers) {
    serve();
    std::unique_ptr<remoteCopy> recent = connect(516);
    std::unique_ptr<remoteCopy> older = connect(515);
    ASSERT_TRUE(recent->heard.waitFor("status nobody"));
    ASSERT_TRUE(older->heard.waitFor("status nobody"));
    server->stop();
    // From 516 on, a copy is told of the stop and ends as fsocketPeerEnded; 515 only sees the
    // connection drop.
    EXPECT_EQ(recent->ending(), fsocketPeerEnded);
    EXPECT_EQ(older->ending(), fsocketLost);
    // A stopped server reports port 0.
    EXPECT_EQ(server->port(), 0);
}

TEST_F(stationServer, programsStartAndStopTheNetworkService) {
    serve();
    // The network service is stopped and started through the running station. A copy connecting
    // afterwards proves the restarted service serves the state.
    sclRunningStation* running = station->runningStation();
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(running->networkUp());
    EXPECT_TRUE(running->stopNetwork());
    EXPECT_FALSE(running->networkUp());
    EXPECT_TRUE(running->startNetwork());
    EXPECT_TRUE(running->networkUp());
    EXPECT_NE(connect()->copy->registers().find(gstr("DOOR")), nullptr);
}

// Remote computers find the station while it serves, on its own port, and no
// longer once it stopped.
TEST_F(stationServer, answersStationDiscoveryOnItsPortWhileItServes) {
    serve();
    gdiscoverySettings settings;
    // Only loopback is remembered, so the one answer expected is this station at its own port.
    settings.rememberedHosts = {0x7F000001};
    const uint16_t port = server->port();
    EXPECT_EQ(discoverStations(settings, std::chrono::milliseconds(500), port),
              (std::vector<gsocketAddress>{{0x7F000001, port}}));
    server->stop();
    // After stop, no answer comes within 200 ms.
    EXPECT_TRUE(discoverStations(settings, std::chrono::milliseconds(200), port).empty());
}

}  // namespace
}  // namespace korval

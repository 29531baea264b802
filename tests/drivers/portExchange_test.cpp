// Programs' exchanges and holds on ports: a request answered or timing out on the
// port's own thread, bytes sent as they are, holding pausing the polling and
// releasing resuming it, holds taken in opposite orders, and waits cut short.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "drivers/captureSink.h"
#include "drivers/driver.h"
#include "drivers/pollingEngine.h"
#include "drivers/port.h"
#include "engineFixture.h"

namespace korval {
namespace {

using namespace std::chrono_literals;
using status = gtransactionStatus;

// LINE polls STATUS; READ is only sent on request. OTHER never opens.
const char* stationText =
    "PORT LINE\n  DEVICE_PATH @LINE@\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n  END\nEND\n"
    "PORT OTHER\n  DEVICE_PATH /nonexistent/korval-other\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n  END\nEND\n"
    "DRIVER RTU\n  COMMAND STATUS, \"S\\r\", VALUE\n  COMMAND READ, \"R\\r\", VALUE\n"
    "  RESPONSE VALUE, VALUE_MASK\n  TIMEOUT 0.2\nEND\n"
    "MASK VALUE_MASK\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 0.05\nEND\n";

// A cut-short test that is never true, so waits end only when their exchange or hold ends.
const std::function<bool()> never = [] { return false; };

class portExchange : public test::engineFixture {
protected:
    // The equipment answers STATUS with V1 and READ with V42, unless silent.
    void startAnswering(bool readAnswered = true) {
        load(stationText);
        // Requests are told apart by their bytes, and request numbers are ignored. Anything other
        // than S\r or R\r gets no reply.
        answer([readAnswered](const std::string& request, size_t) -> std::string {
            if (request == "S\r") return "V1\r";
            if (request == "R\r") return readAnswered ? "V42\r" : "";
            return {};
        });
        startEngine();
    }
    // Waits the exchange out without cutting it short. A false wait still fails the test, but the
    // result is read anyway.
    gexchangeResult run(gexchangeRequest request) {
        std::shared_ptr<gexchange> exchange = engine->exchange(port(), std::move(request));
        EXPECT_TRUE(exchange->waitUnless(never));
        return exchange->result();
    }
    // The program PROG asking for RTU's READ command, with no raw bytes and no response of its
    // own.
    gexchangeRequest read() { return {"PROG", &driver(), driver().findCommand("READ"), {}, nullptr}; }
    size_t requestsOf(const std::string& request) {
        size_t count = 0;
        for (const auto& seen : equipment->requests.snapshot()) count += seen.request == request;
        return count;
    }
};

// The program's name shows in the capture as the remote-control requester of the command.
TEST_F(portExchange, aRequestIsAnsweredWithItsResponseDataAndCapturedAsTheProgramsCommand) {
    startAnswering();
    std::ostringstream captured;
    gstreamCaptureSink sink(captured);
    engine->setCapture(port(), &sink);

    gexchangeResult result = run(read());
    engine->setCapture(port(), nullptr);

    EXPECT_EQ(result.status, status::validResponse);
    // The received text is the matched reply without its \r suffix, and a valid reply leaves the
    // error empty.
    EXPECT_EQ(result.received, "V42");
    EXPECT_EQ(result.error, "");
    const std::string shown = "Commande « READ » envoyée à RTU par télécommande « PROG »";
    EXPECT_NE(captured.str().find(shown), std::string::npos)
        << captured.str();
}

TEST_F(portExchange, aSilentDeviceFailsTheExchangeWithATextAndTheNextOneStillRuns) {
    startAnswering(false);
    gexchangeResult result = run(read());
    EXPECT_EQ(result.status, status::timedOut);
    EXPECT_EQ(result.error, "Dépassement du temps imparti");

    // Raw bytes with neither a driver nor a response end as sent without waiting for a reply. This
    // also shows the port still serves exchanges after a timed-out one.
    gexchangeRequest raw{"PROG", nullptr, nullptr, "XYZ\r", nullptr};
    EXPECT_EQ(run(raw).status, status::sent);
    EXPECT_TRUE(equipment->requests.waitFor([](const auto& all) {
        return std::any_of(all.begin(), all.end(), [](const auto& seen) { return seen.request == "XYZ\r"; });
    }));
}

TEST_F(portExchange, bytesAwaitingADriversResponseReceiveItsData) {
    startAnswering();
    // Raw bytes given together with a driver response have their reply matched by that response's
    // mask, so R\r sent this way returns V42 as READ does.
    gexchangeRequest raw{"PROG", &driver(), nullptr, "R\r", &response("VALUE")};
    gexchangeResult result = run(raw);
    EXPECT_EQ(result.status, status::validResponse);
    EXPECT_EQ(result.received, "V42");
}

TEST_F(portExchange, anExchangeOnAStoppedOrClosedPortFailsAsClosed) {
    startAnswering();
    gport& other = *station->ports().find("OTHER");
    // OTHER's device never opens, so its exchange fails as portClosed instead of waiting.
    std::shared_ptr<gexchange> closed = engine->exchange(other, read());
    ASSERT_TRUE(closed->waitUnless(never));
    EXPECT_EQ(closed->result().status, status::portClosed);
    engine->stop();
    // After stop, even LINE refuses new exchanges with the "Port fermé" text.
    std::shared_ptr<gexchange> late = engine->exchange(port(), read());
    ASSERT_TRUE(late->waitUnless(never));
    EXPECT_EQ(late->result().status, status::portClosed);
    EXPECT_EQ(late->result().error, "Port fermé");
}

// A wake-up aborts a listening port's read: it must not cut the exchange's wait.
TEST_F(portExchange, aListeningPortRunsExchangesWhetherHeldOrNot) {
    // The port only listens for ALARM messages and its driver has no commands, so the exchanges
    // send raw Q\r and read the reply with the VALUE response.
    load("PORT LINE\n  DEVICE_PATH @LINE@\n  WAIT_FOR_DATA YES\n  POLLING_SEQUENCE\n    POLL RTU, ALARM\n  END\nEND\n"
         "DRIVER RTU\n  MESSAGE ALARM, VALUE_MASK\n  RESPONSE VALUE, VALUE_MASK\nEND\n"
         "MASK VALUE_MASK\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 0.05\nEND\n");
    answer([](const std::string& request, size_t) { return request == "Q\r" ? "V7\r" : ""; });
    startEngine();
    gexchangeRequest asking{"PROG", &driver(), nullptr, "Q\r", &response("VALUE")};
    EXPECT_EQ(run(asking).received, "V7");
    // The same exchange is repeated while this test holds the port.
    std::unique_ptr<gportHold> hold = engine->holdPorts({&port()}, never);
    EXPECT_EQ(run(asking).received, "V7");
}

TEST_F(portExchange, holdingThePortPausesPollingButNotExchangesAndReleasingResumesIt) {
    startAnswering();
    // Two requests first, so polling is well under way when the hold is taken.
    ASSERT_TRUE(equipment->requests.waitForCount(2));
    std::unique_ptr<gportHold> hold = engine->holdPorts({&port()}, never);
    ASSERT_TRUE(hold);
    std::this_thread::sleep_for(100ms);  // a poll under way when the hold came ends
    size_t polled = requestsOf("S\r");
    EXPECT_EQ(run(read()).status, status::validResponse);
    std::this_thread::sleep_for(200ms);
    // No STATUS poll was sent during the sleep after the hold, although the exchange ran on the
    // held port.
    EXPECT_EQ(requestsOf("S\r"), polled);

    // Releasing the hold lets polling go on, seen as the STATUS count growing past its value under
    // the hold.
    hold.reset();
    EXPECT_TRUE(equipment->requests.waitFor([&](const auto& all) {
        return std::count_if(all.begin(), all.end(), [](const auto& seen) { return seen.request == "S\r"; }) >
               static_cast<long>(polled);
    }));
}

TEST_F(portExchange, holdsNamingPortsInOppositeOrdersAllCompleteAndNeverShareAPort) {
    load(stationText);
    // No answer is set, and OTHER never opens. Holds are still taken on both ports.
    startEngine();
    const gport* line = &port();
    const gport* other = station->ports().find("OTHER");
    std::atomic<int> holders{0};
    std::atomic<bool> shared{false};
    // Each pass counts itself in while holding both ports. A second holder at the same time sets
    // shared. The threads finishing at all shows that opposite orders do not deadlock.
    auto grabber = [&](std::vector<const gport*> ports) {
        for (int i = 0; i < 200; ++i) {
            std::unique_ptr<gportHold> hold = engine->holdPorts(ports, never);
            if (++holders > 1) shared = true;
            std::this_thread::yield();
            --holders;
        }
    };
    std::thread first(grabber, std::vector<const gport*>{line, other});
    std::thread second(grabber, std::vector<const gport*>{other, line});
    first.join();
    second.join();
    EXPECT_FALSE(shared);
}

TEST_F(portExchange, waitsForAHeldPortOrAReplyEndPromptlyWhenCutShort) {
    startAnswering(false);
    std::unique_ptr<gportHold> hold = engine->holdPorts({&port()}, never);
    std::atomic<bool> cut{false};
    auto cutShort = [&] { return cut.load(); };
    std::thread cutter([&] {
        std::this_thread::sleep_for(50ms);
        cut = true;
    });
    // The port is already held, so this call blocks until the cutter sets cut about 50 ms later,
    // then gives up and returns no hold.
    EXPECT_EQ(engine->holdPorts({&port()}, cutShort), nullptr);
    cutter.join();

    // The driver waits 0.2 s for READ; cut short at once, the program does not.
    EXPECT_FALSE(engine->exchange(port(), read())->waitUnless(cutShort));
}

}  // namespace
}  // namespace korval

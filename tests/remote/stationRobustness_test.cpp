// A silent, slow or malformed peer holds nothing another peer needs: each case of
// the table ends that peer's connection, and a fresh remote computer then still
// completes its handshake.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "remoteStation.h"

namespace korval {
namespace {

using namespace std::chrono_literals;

// A peer speaking raw bytes.
class rawPeer {
public:
    // Opens a TCP socket to the station on the loopback address. The receive buffer, when given,
    // is set before connect, so the connection starts with it. A failed connect is only recorded
    // in connected_, so each caller checks connected() itself.
    explicit rawPeer(uint16_t port, int receiveBuffer = 0) : descriptor_(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (receiveBuffer > 0) setsockopt(descriptor_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in station{};
        station.sin_family = AF_INET;
        station.sin_port = htons(port);
        station.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(descriptor_, reinterpret_cast<sockaddr*>(&station), sizeof station) == 0;
    }
    // After close() the descriptor is -1, so this second close fails with EBADF instead of closing
    // a number the system may have handed out again.
    ~rawPeer() { ::close(descriptor_); }
    bool connected() const { return connected_; }

    void send(std::vector<uint8_t> bytes) {
        // The whole vector goes out in one call. MSG_NOSIGNAL turns a write to a station that
        // already closed into an error return rather than a SIGPIPE that would end the test
        // process. ASSERT_EQ here returns only from send, so the calling test carries on after a
        // failure.
        ASSERT_EQ(::send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Reads (and drops) what comes until the station closes; false when it did not
    // within wait.
    bool closedWithin(std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        uint8_t buffer[4096];
        for (;;) {
            // The remaining time is recomputed each round, so the total wait stays within wait
            // however many reads come in between.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd watched{descriptor_, POLLIN, 0};
            // A poll timeout or error just loops back, and the check above then ends the wait once
            // the deadline has passed.
            if (::poll(&watched, 1, int(left.count())) <= 0) continue;
            const ssize_t got = ::recv(descriptor_, buffer, sizeof buffer, 0);
            // Zero is an orderly close and a negative result a reset or error; both count as
            // closed. Positive reads, such as the station's answer to the handshake, are thrown
            // away.
            if (got <= 0) return true;
        }
    }
    void close() {
        ::close(descriptor_);
        descriptor_ = -1;
    }

private:
    int descriptor_;
    bool connected_ = false;
};

// Kind 2 and version 510: a peer that needs to send nothing more before the
// station's receive loop starts.
std::vector<uint8_t> oldHandshake() { return {2, 0, 0, 0x01, 0xFE}; }

class stationRobustness : public test::remoteStation {
protected:
    // Proves the station still serves a complete handshake: the copy must hold DOOR and hear the
    // sign-on status before it counts.
    void expectFreshHandshake() {
        std::unique_ptr<test::remoteCopy> fresh = connect();
        EXPECT_NE(fresh->copy->registers().find(gstr("DOOR")), nullptr);
        EXPECT_TRUE(fresh->heard.waitFor("status nobody"));
    }
    // The station ends connections in its own time, so this polls every 10 ms for up to 5 s. It is
    // true as soon as the count is at most count, including when it was already there.
    bool connectionsDropTo(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (server->connectionCount() > count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
};

TEST_F(stationRobustness, aMalformedPeerIsClosedAndTheNextOneServed) {
    struct robustnessCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    serve();
    // Each broken message follows a handshake the station accepts, so it is met by the message
    // reader and not the handshake. hugeCount carries its own leading bytes instead.
    std::vector<uint8_t> badCheckHalf = oldHandshake();
    badCheckHalf.insert(badCheckHalf.end(), {0x37, 0x00, 0x05, 0x00, 0x05, 'u', '1', 'x', 'y', 'z'});
    std::vector<uint8_t> unknownCode = oldHandshake();
    unknownCode.push_back(0x99);
    std::vector<uint8_t> truncatedMessage = oldHandshake();
    truncatedMessage.insert(truncatedMessage.end(), {0x37, 0x55, 0x57});
    std::vector<uint8_t> hugeCount = {4, 0, 0, 0, 1, 0x55, 0x54, 0, 1, 'P', 0x7F, 0xFF, 0xFF, 0xFF};
    // Each case gets a fresh peer and a fresh copy after it, so a case that leaves the station
    // stuck fails under its own trace.
    for (const robustnessCase& c : {robustnessCase{"garbage as the first byte", {0x99, 1, 2, 3}},
                                    robustnessCase{"a truncated handshake", {2, 0, 0}},
                                    robustnessCase{"a string header whose check half is wrong", badCheckHalf},
                                    robustnessCase{"an unknown message code", unknownCode},
                                    robustnessCase{"a truncated message", truncatedMessage},
                                    robustnessCase{"a request with a huge parameter count", hugeCount}}) {
        SCOPED_TRACE(c.what);
        rawPeer peer(server->port());
        ASSERT_TRUE(peer.connected());
        peer.send(c.bytes);
        // The station must close the peer within 3 s; closedWithin also drains anything the
        // station sent first.
        EXPECT_TRUE(peer.closedWithin(3s));
        expectFreshHandshake();
    }
}

TEST_F(stationRobustness, aPeerThatClosesMidMessageLeavesNothingBehind) {
    serve();
    {
        rawPeer peer(server->port());
        std::vector<uint8_t> bytes = oldHandshake();
        bytes.insert(bytes.end(), {0x37, 0x55, 0x57, 0x00});
        peer.send(bytes);
        // The pause lets the station read the partial message before the peer's destructor closes
        // the socket, so the close arrives mid-message.
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(connectionsDropTo(0));
    expectFreshHandshake();
}

TEST_F(stationRobustness, aThousandConnectionsAtOnceAreCappedAndTheNextOneServed) {
    serverSettings.connectionLimit = 16;
    serve();
    {
        std::vector<std::unique_ptr<rawPeer>> peers;
        // connected() is not asserted here, since only the count on the station side is under
        // test.
        for (int i = 0; i < 1000; ++i) peers.push_back(std::make_unique<rawPeer>(server->port()));
        std::this_thread::sleep_for(300ms);
        // Checked after 300 ms of accepting. The end of the block then closes all thousand peers,
        // and the count must return to zero.
        EXPECT_LE(server->connectionCount(), 16u);
    }
    EXPECT_TRUE(connectionsDropTo(0));
    expectFreshHandshake();
}

TEST_F(stationRobustness, aPeerThatNeverReadsIsDroppedNotBuffered) {
    serve();
    // A 4096-byte receive buffer fills after a few pushed changes, since this peer never reads.
    rawPeer peer(server->port(), 4096);
    peer.send(oldHandshake());
    // Holds once at most this one peer is counted.
    ASSERT_TRUE(connectionsDropTo(1));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool on = false;
    // Each job toggles DOOR 2000 times, and each toggle is a change pushed to the peer. Jobs
    // repeat until the station drops the peer or 10 s pass, and the count is checked after.
    while (server->connectionCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        onQueue([&] {
            for (int i = 0; i < 2000; ++i) reg("DOOR").getBistateSupplement()->setValue(on = !on, true);
        });
    }
    EXPECT_EQ(server->connectionCount(), 0u);
    expectFreshHandshake();
}

TEST_F(stationRobustness, aSilentPeerIsDroppedAfterTheIdleTime) {
    serverSettings.idleTimeout = 300ms;
    serve();
    rawPeer peer(server->port());
    peer.send(oldHandshake());
    // Three seconds leave ten times the 300 ms idle time for the close to arrive.
    EXPECT_TRUE(peer.closedWithin(3s));
    EXPECT_TRUE(connectionsDropTo(0));
}

}  // namespace
}  // namespace korval

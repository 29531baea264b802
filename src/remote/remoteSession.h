// gremoteSession: the remote computer's side of one monitoring connection. It
// connects to a station, negotiates the version, authenticates when the station
// asks, reads the state transfer into a remote copy of the station (a gstation of
// its own), then follows the station's messages, applying register changes to that
// copy and telling its listener of everything else; meanwhile the owner signs on
// and off, acknowledges screens and runs remote commands through it.
//
// Design. Threads: connect and follow run on the owner's connection thread, the
// only one that reads the station and touches the copy; a keep-alive thread sends
// the byte 5 every second while the session is connected; any thread may call the
// requests. Every message is written whole under the write lock (writeLock_).
// A remote command's question is answered on the connection thread: the console
// is asked there and its answer written before the next message is read.
// The pending sign-on (name, password, the digest the station asked to confirm) is
// guarded by its own lock, taken before the write lock.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "net/socketStream.h"
#include "remote/remoteConsole.h"
#include "remote/remoteProtocol.h"
#include "remote/stateTransfer.h"
#include "remote/stationMessages.h"

namespace korval {

class gstation;

struct gsessionOptions {
    gsocketAddress station;
    uint32_t version = remoteProtocolVersion;  // the version announced (older ones for tests)
    gwithImages images = gwithImages::yes;
    bool logOnlyAlarms = false;
    // Connection authentication, when the station asks for it.
    std::string user;
    std::string password;
    // Carries out the console of the remote commands this session runs; null: their
    // lines are dropped and their questions declined.
    gremoteConsole* console = nullptr;
    std::chrono::milliseconds connectTimeout{5000};
    // The handshake with the whole state transfer.
    std::chrono::milliseconds handshakeTimeout{60000};
};

class gremoteSession final : private gstationListener {
public:
    // mirror is the remote copy; it must be empty and outlive the session. The
    // listener is told of every message after the handshake, on the thread of follow.
    gremoteSession(gstation& mirror, gsessionOptions options, gstationListener& listener);
    ~gremoteSession() override;  // closes and joins the keep-alive thread
    gremoteSession(const gremoteSession&) = delete;
    gremoteSession& operator=(const gremoteSession&) = delete;

    // Connects, negotiates and reads the state into the copy. Throws fsocketError:
    // fsocketConnectFailed when no station answered, fsocketCancelled when the
    // station refused the credentials, others as the stream does.
    void connect();
    // Reads messages until the connection ends; answers the fault that ended it
    // (fsocketPeerEnded when the station shut down, fsocketLost after close).
    fsocketError follow();
    // Ends the connection; follow returns. Any thread.
    void close();

    uint32_t stationVersion() const { return stationVersion_.load(); }
    // The item count the station announced (0 before the new handshake's).
    uint32_t announcedItems() const { return announcedItems_; }

    // requestSignOn: the station answers through the listener (0x36 then the
    // status, or 0x1B, 0x1C, 0x1D, 0x1E). The password is kept only until the
    // station's salts came.
    void signOn(const std::string& name, const std::string& password);
    // The operator confirmed the sign-on the station asked about (0x1C).
    void confirmSignOn();
    void signOff();
    void acknowledgeScreen(const gstr& screen);
    // Runs the station's remote command of that identifier; its console lines and
    // questions go to the options' console, and its end comes as commandEnded, each
    // with the request identifier returned.
    uint32_t runCommand(uint32_t programId);

private:
    void authenticate(fsocketStream& stream);
    void newHandshake(fsocketStream& stream);
    void oldHandshake(fsocketStream& stream);
    void send(const std::function<void(fbyteStream&)>& message);
    void keepAlive();

    // gstationListener: the sign-on steps are the session's own; the rest goes on.
    void registerChanged(gregister& changed, uint8_t opcode) override { listener_.registerChanged(changed, opcode); }
    void eventReceived(const gloggedEvent& event) override { listener_.eventReceived(event); }
    void statusReceived(const gsignOnStatusMessage& status) override { listener_.statusReceived(status); }
    void signOnAnswered(gsignOnAnswer answer) override;
    void confirmationAsked(const gstr& name, const gsha1Digest& digest) override;
    void saltsReceived(const gsaltChallenge& salts) override;
    void commandEnded(const gcommandEnd& end) override { listener_.commandEnded(end); }
    // A remote command's line or question goes to the console; an answer goes back.
    void commandConsole(const gcommandConsoleMessage& message) override;
    void doNotReconnect() override { listener_.doNotReconnect(); }

    gstation& mirror_;
    const gsessionOptions options_;
    gstationListener& listener_;
    std::unique_ptr<fsocketStream> stream_;
    std::atomic<uint32_t> stationVersion_{0};
    uint32_t announcedItems_ = 0;
    std::mutex writeLock_;
    struct pendingSignOn {
        std::string name, password;
        std::optional<gsha1Digest> toConfirm;
    };
    std::mutex signOnLock_;
    pendingSignOn pending_;
    std::atomic<uint32_t> nextRequestId_{1};
    std::mutex keepAliveLock_;
    std::condition_variable keepAliveWake_;
    std::atomic<bool> closing_{false};
    std::thread keepAlive_;
};

}  // namespace korval

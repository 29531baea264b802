// gstationConnection: one accepted peer on the station computer, from its
// connection kind to its end: a monitoring connection (kinds 1 and 2: handshake,
// state transfer, receive loop) or a remote request connection (kinds 4 and 5).
//
// Threads: run() is the connection's reader thread, the only one that reads the
// peer and the only one that touches the sign-on fields below (the arbiter, which
// reads them, is called on that same thread by the sign-on this thread asked
// for). Other threads read the flags (atomic) and queue messages on the link.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "foundation/gstr.h"
#include "net/socketAddress.h"
#include "remote/peerLink.h"
#include "remote/peerQuestions.h"
#include "remote/peerMessages.h"
#include "users/security.h"

namespace korval {

class gstationServer;
struct gremoteRequest;

class gstationConnection {
public:
    gstationConnection(gstationServer& server, uint64_t id, std::unique_ptr<fsocketStream> stream);
    ~gstationConnection();  // joins the reader thread

    void start();
    uint64_t id() const { return id_; }
    gpeerLink& link() { return *link_; }
    const gsocketAddress& peer() const { return peer_; }
    // True once the reader thread has finished with the peer.
    bool hasEnded() const { return ended_.load(); }

    // Register changes go to it (set on the processing queue with its state transfer).
    bool takesChanges() const { return takesChanges_.load(); }
    // Events and sign-on status go to it (set once its handshake is done).
    bool isHandshaken() const { return handshaken_.load(); }
    bool wantsOnlyAlarms() const { return onlyAlarms_.load(); }
    // Sign-on status changes go to it (set by the server with its first status).
    bool takesStatus() const { return takesStatus_.load(); }
    void takeStatus() { takesStatus_ = true; }
    // At stopListening: a handshaken peer of version 516 or more is told (0x51);
    // then the connection closes once that went, or at the deadline.
    void sayGoodbye();
    void close(fsocketStream::clock::time_point deadline);

    // For the arbiter, on this connection's reader thread (see above).
    bool isConfirming() const { return confirming_; }
    void askConfirmation(const gstr& name);

private:
    void run();
    void monitor(uint32_t peerVersion);
    bool authenticate();
    void transferState(bool sendState, bool withImages, bool announceCount);
    void tellDisabledDrivers();
    void receiveLoop();
    void handle(const gpeerMessage& message);
    void signOnWith(const gstr& name, const gsha1Digest& digest);
    void answerSignOn(gsignOnOutcome outcome);
    void acknowledge(const gstr& screenName);
    void runCommand(uint32_t requestId, uint32_t programId);
    void serveRequests(uint32_t version, bool repeat);
    bool serveRequest(const gremoteRequest& request);
    // Waits for a message's first byte (idle time-out), then gives the rest of it
    // the message time-out.
    uint8_t nextCode();

    gstationServer& server_;
    const uint64_t id_;
    std::shared_ptr<gpeerLink> link_;
    // The questions its remote commands' programs wait to have answered.
    const std::shared_ptr<gpeerQuestions> questions_ = std::make_shared<gpeerQuestions>();
    const gsocketAddress peer_;
    std::atomic<bool> takesChanges_{false}, takesStatus_{false}, handshaken_{false}, onlyAlarms_{false}, ended_{false};
    // Sign-on by challenge: the name of the last 0x37, the digest of the last try.
    gstr challengeName_;
    gsha1Digest lastDigest_{};
    bool confirming_ = false;      // signing on with 0x14: the peer confirmed
    bool confirmationAsked_ = false;  // the arbiter sent 0x1C for the present try
    std::thread reader_;
};

}  // namespace korval

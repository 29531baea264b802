// What answers a peer for a remote request it asked the station to run: the task
// holds its replier (sclRemoteRequester) until it ends, and the replier's end is
// the program's end, written to the peer. A replier keeps its peer's link, so that a
// program that outlives its connection's reader still answers.
#pragma once

#include <cstdint>
#include <memory>

#include "remote/peerLink.h"
#include "remote/remoteRequests.h"
#include "scl/sclTriggeredTasks.h"

namespace korval {

// A remote request (connection kinds 4 and 5): RTSSEND and RTSERROR become
// replies, a script error the failed reply, the end the ended reply.
class grequestReplier final : public sclRemoteRequester {
public:
    grequestReplier(std::shared_ptr<gpeerLink> link, uint32_t requestId);
    ~grequestReplier() override;

    void answer(sclRtsKind kind, const gstr& text) override;
    void reportError(const sclTask& task, const sclError& error) override;
    // The program did not start: the refused reply is the last.
    void refuse(const gstr& why);

private:
    void sendLast(greplyKind kind, const gstr& text);

    std::shared_ptr<gpeerLink> link_;
    const uint32_t requestId_;
    bool answeredLast_ = false;
};

// "error N line L: TEXT", the line the requesting side shows.
gstr scriptErrorText(const sclTask& task, const sclError& error);

}  // namespace korval

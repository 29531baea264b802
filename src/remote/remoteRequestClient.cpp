// sendRemoteRequest over a kind-4 connection.
#include "remote/remoteRequestClient.h"

#include "net/memoryStream.h"
#include "net/socketStream.h"
#include "remote/remoteProtocol.h"

namespace korval {

void sendRemoteRequest(const gsocketAddress& station, const gremoteRequest& request,
                       const std::function<void(const gremoteReply&)>& onReply, std::chrono::milliseconds timeout) {
    std::unique_ptr<fsocketStream> stream = connectSocket(station, timeout);
    fmemoryStream message;
    // The connection kind and the request are built in one buffer and leave in a single write.
    writeByte(message, kindSingleRequest);
    writeRemoteRequest(message, request);
    stream->write(message.bytes().data(), uint32_t(message.bytes().size()));
    for (;;) {
        // The deadline is renewed before each reply, so timeout bounds the gap between replies,
        // not the whole exchange.
        stream->setReadDeadline(fsocketStream::clock::now() + timeout);
        const gremoteReply reply = readRemoteReply(*stream);
        // A reply under another identifier ends the exchange as bad data, and onReply never sees
        // it.
        if (reply.requestId != request.requestId) throw fsocketBadData;
        onReply(reply);
        if (reply.isLast()) return;
    }
}

}  // namespace korval

// Remote requests and their replies on the stream.
#include "remote/remoteRequests.h"

namespace korval {

gremoteRequest readRemoteRequest(fbyteStream& stream, uint32_t requestId) {
    gremoteRequest request;
    request.requestId = requestId;
    request.program = readString(stream);
    // An empty program name is refused before any count or parameter is read.
    if (request.program.isEmpty()) throw fsocketBadData;
    const uint32_t count = readLong(stream);
    // The count is checked before reserve, so the peer's number cannot force a large allocation. A
    // count of 256 passes and 257 throws.
    if (count > maximumRequestParameters) throw fsocketBadData;
    request.parameters.reserve(count);
    for (uint32_t i = 0; i < count; ++i) request.parameters.push_back(readString(stream));
    return request;
}

void writeRemoteRequest(fbyteStream& stream, const gremoteRequest& request) {
    // The identifier goes first, matching readRemoteRequest's caller, which reads it separately so
    // that it can still answer a request whose body is malformed.
    writeLong(stream, request.requestId);
    writeString(stream, request.program);
    writeLong(stream, uint32_t(request.parameters.size()));
    for (const gstr& parameter : request.parameters) writeString(stream, parameter);
}

gremoteReply readRemoteReply(fbyteStream& stream) {
    gremoteReply reply;
    reply.requestId = readLong(stream);
    const uint8_t kind = readByte(stream);
    // Kinds 0 to 4 are accepted because refused is the highest. A byte of 5 or more throws before
    // the cast.
    if (kind > uint8_t(greplyKind::refused)) throw fsocketBadData;
    reply.kind = greplyKind(kind);
    reply.text = readString(stream);
    return reply;
}

void writeRemoteReply(fbyteStream& stream, const gremoteReply& reply) {
    writeLong(stream, reply.requestId);
    writeByte(stream, uint8_t(reply.kind));
    writeString(stream, reply.text);
}

}  // namespace korval

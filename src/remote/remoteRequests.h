// Remote requests (connection kinds 4 and 5): the request another computer sends
// to run one of the station's programs with parameters, and the replies the
// station writes back while and after the program runs. The station reads
// requests and writes replies; the requesting side does the reverse.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/gstr.h"
#include "net/byteStream.h"

namespace korval {

// More parameters than this is a malformed request.
inline constexpr uint32_t maximumRequestParameters = 256;

struct gremoteRequest {
    uint32_t requestId = 0;
    gstr program;
    std::vector<gstr> parameters;

    bool operator==(const gremoteRequest&) const = default;
};

// ORDER REPLY KINDS: docs/remote-protocol.md lists them.
enum class greplyKind : uint8_t {
    answer = 0,       // RTSSEND's text; more replies follow
    errorAnswer = 1,  // RTSERROR's text; more replies follow
    ended = 2,        // the program ended; the request is done
    failed = 3,       // a script error ended it: "error N line L: TEXT"; done
    refused = 4,      // not run (remote requests not allowed, no such program, the station stopping); done
};

struct gremoteReply {
    uint32_t requestId = 0;
    greplyKind kind = greplyKind::ended;
    gstr text;

    bool isLast() const { return kind >= greplyKind::ended; }
    bool operator==(const gremoteReply&) const = default;
};

// After the identifier, which the station reads first so that it can answer a
// malformed request: the program's name (strict), the count and the parameters. A
// bad string header, an empty name or too many parameters is fsocketBadData.
gremoteRequest readRemoteRequest(fbyteStream& stream, uint32_t requestId);
void writeRemoteRequest(fbyteStream& stream, const gremoteRequest& request);

// The identifier, the kind and the text; an unknown kind is fsocketBadData.
gremoteReply readRemoteReply(fbyteStream& stream);
void writeRemoteReply(fbyteStream& stream, const gremoteReply& reply);

}  // namespace korval

// Fuzz target: arbitrary bytes as what a remote computer sends a station after
// the handshake (messages, read by the station's receive loop) or on a remote
// request connection (requests). Every input must end in its last message or in an
// fsocketError, never in any other exception or a fault.
// The first byte chooses the peer's protocol version (low four bits) and whether
// remote requests (high bit set) or messages follow.
#include <cstdint>
#include <iterator>
#include <vector>

#include "net/memoryStream.h"
#include "remote/peerMessages.h"
#include "remote/remoteRequests.h"

namespace {

using namespace korval;

const uint32_t versions[] = {501, 509, 510, 511, 512, 513, 514, 515, 516, 517, 518, 520};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint32_t version = versions[(data[0] & 0x0F) % std::size(versions)];
    const bool requests = (data[0] & 0x80) != 0;
    fmemoryStream stream(std::vector<uint8_t>(data + 1, data + size));
    stream.setProtocolVersion(version);
    try {
        while (stream.remaining()) {
            if (requests) {
                const uint32_t requestId = readLong(stream);
                readRemoteRequest(stream, requestId);
            } else {
                readPeerMessage(stream, readByte(stream), version);
            }
        }
    } catch (fsocketError) {
        // The connection that sent this would end here.
    }
    return 0;
}

// Fuzz target: arbitrary bytes as one datagram to the station's discovery
// responder on loopback. A finding: any answer other than the probe's own 22
// bytes, the probe left unanswered, or a crash of the responder's receive loop.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/datagramSocket.h"
#include "net/discoveryDatagram.h"
#include "net/discoveryResponder.h"

namespace {

using namespace korval;
constexpr uint32_t loopback = 0x7F000001;

struct discoveryPair {
    gdiscoveryResponder responder;
    fdatagramSocket remote;
    uint16_t port = 0;

    discoveryPair() {
        fdatagramSocket taken;
        taken.open({loopback, 0});
        port = taken.port();
        taken.close();
        responder.start({loopback, port});
        remote.open({loopback, 0});
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static discoveryPair pair;
    if (size > 1024) return 0;
    pair.remote.sendTo(data, uint32_t(size), {loopback, pair.port});
    const bool isProbe = size == discoveryLength && std::memcmp(data, discoveryText, discoveryLength) == 0;
    char answer[discoveryLength];
    gsocketAddress sender;
    const auto wait = isProbe ? std::chrono::milliseconds(5000) : std::chrono::milliseconds(2);
    const bool answered = pair.remote.receiveFrom(answer, discoveryLength, sender, std::chrono::steady_clock::now() + wait);
    if (answered && std::memcmp(answer, discoveryText, discoveryLength) != 0) std::abort();
    if (isProbe && !answered) std::abort();
    return 0;
}

// Fuzz target for the uplink's frame reader: the input is a stream of bytes with,
// for every byte, the time it came after the one before; the reader must take a
// request only with the BCC of its frame, keep it printable and bounded, and never
// leave a frame open past its deadline.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "uplink/frameReader.h"

namespace {

using namespace korval;

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte is the line's address; then pairs: a delay in 10 ms steps, a byte.
    if (size < 1) return 0;
    guplinkFrameReader reader(data[0]);
    auto now = guplinkFrameReader::clock::time_point{};
    for (size_t i = 1; i + 1 < size; i += 2) {
        now += std::chrono::milliseconds(10 * data[i]);
        if (auto deadline = reader.deadline(); deadline && now > *deadline && (data[i] & 1)) {
            check(reader.expire() == gframeStep::missingByte);
            check(!reader.deadline());
        }
        const gframeStep step = reader.feed(data[i + 1], now);
        if (step == gframeStep::request) {
            const guplinkRequest request = reader.takeRequest();
            check(request.data.size() <= guplinkFrameReader::maximumData);
            for (char c : request.data) check(isRerozPrintable(static_cast<uint8_t>(c)));
            if (!request.overlong) {
                uint8_t bcc = rerozByte::stx ^ data[0] ^ rerozByte::etx;
                for (char c : request.data) bcc ^= static_cast<uint8_t>(c);
                check(bcc == data[i + 1]);
            }
        }
        if (const auto deadline = reader.deadline()) check(*deadline == now + guplinkFrameReader::byteLimit);
    }
    return 0;
}

// guplinkFrameReader: the RERoz request frame (STX, address, data, ETX, BCC) read
// one byte at a time, with the 1000 ms rule between bytes measured on a clock the
// caller hands in, so that the rules can be driven without a line or a wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "station/rerozParameters.h"

namespace korval {

namespace rerozByte {
constexpr uint8_t stx = 0x02;
constexpr uint8_t etx = 0x03;
constexpr uint8_t ack = 0x06;
constexpr uint8_t nak = 0x15;
}  // namespace rerozByte

// A request addressed to this line whose BCC was right.
struct guplinkRequest {
    std::string data;       // the data characters, at most guplinkFrameReader::maximumData
    bool overlong = false;  // more characters came than kept: answered "PRM##"
};

// What a byte (or the passing of a deadline) did to the frame.
enum class gframeStep {
    waiting,       // the frame goes on, or no frame has begun
    request,       // a request for this line is complete: take it
    otherAddress,  // a whole frame for another address was read and dropped
    notPrintable,  // a byte other than ETX was not printable: the frame is dropped
    missingByte,   // the next byte did not come within 1000 ms: the frame is dropped
    badBcc,        // the BCC did not match: the frame is dropped
};

class guplinkFrameReader {
public:
    using clock = std::chrono::steady_clock;
    // Within this time of the byte before it, each byte after STX must arrive.
    static constexpr std::chrono::milliseconds byteLimit{1000};
    // Data characters kept for one request; a frame with more is read to its end
    // and handed on as overlong.
    static constexpr size_t maximumData = 250;

    explicit guplinkFrameReader(uint8_t address) : address_(address) {}

    // The byte received at time at. A byte that comes after the deadline drops the
    // frame it was late for (missingByte) and is then read as the first byte of
    // the next: an STX opens a new frame.
    gframeStep feed(uint8_t byte, clock::time_point at);
    // The latest time the next byte may come; none while no frame has begun.
    std::optional<clock::time_point> deadline() const;
    // The deadline passed without a byte: the frame is dropped.
    gframeStep expire();
    // The request after a step answered request.
    guplinkRequest takeRequest();

private:
    enum class stage { idle, address, data, bcc };
    gframeStep drop(gframeStep why);
    gframeStep dataByte(uint8_t byte);
    gframeStep bccByte(uint8_t byte);

    const uint8_t address_;
    stage stage_ = stage::idle;
    bool addressedHere_ = false;
    uint8_t bcc_ = 0;  // the exclusive-or of STX through the last byte read
    clock::time_point last_{};
    guplinkRequest request_;
};

}  // namespace korval

// The request frame's byte rules: an STX opens it, the address decides whether its
// data are kept, every byte but ETX must be printable, and the BCC closes it.
#include "uplink/frameReader.h"

#include <utility>

namespace korval {

gframeStep guplinkFrameReader::feed(uint8_t byte, clock::time_point at) {
    if (stage_ != stage::idle && at - last_ > byteLimit) {
        // The line's timed read gave up first; the byte then counts as read afresh.
        expire();
        feed(byte, at);
        return gframeStep::missingByte;
    }
    last_ = at;
    switch (stage_) {
        case stage::idle:
            if (byte != rerozByte::stx) return gframeStep::waiting;
            stage_ = stage::address;
            bcc_ = byte;
            request_ = {};
            return gframeStep::waiting;
        case stage::address:
            addressedHere_ = byte == address_;
            bcc_ ^= byte;
            stage_ = stage::data;
            return gframeStep::waiting;
        case stage::data: return dataByte(byte);
        case stage::bcc: return bccByte(byte);
    }
    return gframeStep::waiting;
}

gframeStep guplinkFrameReader::dataByte(uint8_t byte) {
    bcc_ ^= byte;
    if (byte == rerozByte::etx) {
        stage_ = stage::bcc;
        return gframeStep::waiting;
    }
    if (!isRerozPrintable(byte)) return drop(gframeStep::notPrintable);
    if (!addressedHere_) return gframeStep::waiting;
    if (request_.data.size() < maximumData) {
        request_.data.push_back(static_cast<char>(byte));
    } else {
        request_.overlong = true;
    }
    return gframeStep::waiting;
}

gframeStep guplinkFrameReader::bccByte(uint8_t byte) {
    stage_ = stage::idle;
    if (!addressedHere_) return gframeStep::otherAddress;
    return byte == bcc_ ? gframeStep::request : gframeStep::badBcc;
}

gframeStep guplinkFrameReader::drop(gframeStep why) {
    stage_ = stage::idle;
    request_ = {};
    return why;
}

std::optional<guplinkFrameReader::clock::time_point> guplinkFrameReader::deadline() const {
    if (stage_ == stage::idle) return std::nullopt;
    return last_ + byteLimit;
}

gframeStep guplinkFrameReader::expire() {
    if (stage_ == stage::idle) return gframeStep::waiting;
    return drop(gframeStep::missingByte);
}

guplinkRequest guplinkFrameReader::takeRequest() { return std::exchange(request_, {}); }

}  // namespace korval

// gmask: a message mask, the patterns that recognise one message of a driver in
// the received bytes, the size of the buffer it is collected in and how long to
// wait for it. A malformed pattern is a bad value.
#pragma once

#include <cstdint>
#include <optional>

#include "drivers/bytePattern.h"
#include "drivers/driverContext.h"
#include "stationfile/declaredObject.h"

namespace korval {

class gmask final : public gdeclaredIn<gdriverContext> {
public:
    using gdeclaredIn::gdeclaredIn;

    const grecordType* recordType() const override { return &grecordType::of(grecordKind::mask); }
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    // Complete with a pattern, a buffer size and a timeout.
    bool isComplete() const override;

    const std::optional<gbytePattern>& pattern() const { return pattern_; }
    const std::optional<gbytePattern>& errorPattern() const { return errorPattern_; }
    const std::optional<gbytePattern>& prefix() const { return prefix_; }
    const std::optional<gbytePattern>& suffix() const { return suffix_; }
    int32_t bufferSize() const { return bufferSize_.value_or(0); }
    int32_t timeoutMs() const { return timeoutMs_.value_or(0); }

private:
    std::optional<gbytePattern> pattern_, errorPattern_, prefix_, suffix_;
    std::optional<int32_t> bufferSize_, timeoutMs_;
};

}  // namespace korval

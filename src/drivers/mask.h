// gmask: a message mask, the patterns that recognise one message of a driver in
// the received bytes, the size of the buffer it is collected in and how long to
// wait for it. Pattern values are kept as their declared text here.
#pragma once

#include <cstdint>
#include <optional>

#include "station/declaredObject.h"

namespace korval {

enum class gpatternVariant { simple, full };

struct gpatternText {
    gstr text;
    gpatternVariant variant;
};

class gmask final : public gdeclaredObject {
public:
    using gdeclaredObject::gdeclaredObject;

    const grecordType* recordType() const override { return &grecordType::of(grecordKind::mask); }
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    // Complete with a pattern, a buffer size and a timeout.
    bool isComplete() const override;

    const std::optional<gpatternText>& pattern() const { return pattern_; }
    const std::optional<gpatternText>& errorPattern() const { return errorPattern_; }
    const std::optional<gpatternText>& prefix() const { return prefix_; }
    const std::optional<gpatternText>& suffix() const { return suffix_; }
    int32_t bufferSize() const { return bufferSize_.value_or(0); }
    int32_t timeoutMs() const { return timeoutMs_.value_or(0); }

private:
    std::optional<gpatternText> pattern_, errorPattern_, prefix_, suffix_;
    std::optional<int32_t> bufferSize_, timeoutMs_;
};

// Reads a pattern value once into slot: the whole value, quotes and all, for the
// pattern reader to take apart.
greceiveResult patternOnce(const gstr& value, gpatternVariant variant, std::optional<gpatternText>& slot);

}  // namespace korval

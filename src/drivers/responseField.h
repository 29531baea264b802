// gresponseField: one field of a driver's response or message, as the polling
// engine sees it: where it lies in the matched data (after its KEY, plus OFFSET,
// LENGTH bytes or the rest) and what the register's source makes of its bytes.
// The engine calls the three operations on the processing queue only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "drivers/bytePattern.h"

namespace korval {

class gresponseField {
public:
    virtual ~gresponseField() = default;

    // The bytes of the field, found in the data a valid response matched.
    virtual void decode(const uint8_t* bytes, size_t length) = 0;
    // The response stopped (or started again) being awaited: its driver, its
    // commands or itself were disabled.
    virtual void setInactive(bool inactive) = 0;
    // No bytes for the field: communicationLost when the transaction failed (no
    // answer, an error response, the port closed), false when the response came
    // but the field is not in it.
    virtual void fail(bool communicationLost) = 0;

    const std::optional<gbytePattern>& key() const { return key_; }
    int32_t offset() const { return offset_; }
    int32_t length() const { return length_; }  // 0: the rest of the data

protected:
    std::optional<gbytePattern> key_;
    int32_t offset_ = 0;
    int32_t length_ = 0;
};

// A register that follows whether transactions time out: a TIMEOUT source.
class gtimeoutFollower {
public:
    virtual ~gtimeoutFollower() = default;
    // Called on the processing queue after a transaction (or a counted failure).
    virtual void timedOut(bool on) = 0;
};

}  // namespace korval

// Value forms of the source blocks.
#include "registers/sourceValues.h"

#include <cmath>

#include "stationfile/valueFields.h"

namespace korval {

greceiveResult bitMaskOnce(const gstr& value, std::optional<gbitMask>& out) {
    return valueOnce(out, [&](gbitMask& mask) {
        uint32_t position = 0;
        gfieldResult result = unsignedField(value, position, mask.mask);
        // A second field, if present, is the expected value; a third leaves the result at
        // fieldMore and is rejected.
        if (result == fieldMore) result = unsignedField(value, position, mask.value);
        // A mask of 0 is rejected because it could test no bit.
        return result == fieldLast && mask.mask != 0 ? greceiveResult::accepted : greceiveResult::badValue;
    });
}

greceiveResult unsignedOnce(const gstr& value, std::optional<uint32_t>& out) {
    return valueOnce(out, [&](uint32_t& number) {
        // Exactly one unsigned field; anything after it is a bad value.
        return firstField(unsignedField, value, number) == fieldLast ? greceiveResult::accepted
                                                                      : greceiveResult::badValue;
    });
}

greceiveResult sourceDurationOnce(const gstr& value, std::optional<uint32_t>& outMs) {
    return valueOnce(outMs, [&](uint32_t& ms) {
        double seconds = 0;
        // Negative seconds and values with extra fields are rejected.
        if (firstField(realField, value, seconds) != fieldLast || seconds < 0) return greceiveResult::badValue;
        // The slack keeps a written 4.35 (4350.000000000001 once multiplied) at 4350.
        const double rounded = std::ceil(seconds * 1000.0 - 1e-7);
        // 4294967.295 seconds gives 4294967295 and is rejected; a tiny 0.0001 second still rounds
        // up to 1 ms.
        if (rounded >= 4294967295.0) return greceiveResult::badValue;
        ms = static_cast<uint32_t>(rounded);
        return greceiveResult::accepted;
    });
}

}  // namespace korval

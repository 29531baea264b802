// SOURCE THRESHOLDS (digital): the decoded number, compared unsigned, takes the
// value of the greatest THRESHOLD not above it, or BOTTOM below them all.
#include <map>
#include <optional>

#include "registers/digitalSupplement.h"
#include "registers/messageSource.h"
#include "registers/numberDecoding.h"
#include "registers/register.h"
#include "registers/sourceMakers.h"
#include "registers/sourceValues.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"

namespace korval {

namespace {

// Each THRESHOLD line maps a lower bound to a value, and the map keeps the bounds in ascending
// unsigned order. A decoded number takes the value of the greatest bound not above it, or BOTTOM
// when it is below the least bound.
class gthresholdsSource final : public gmessageSource {
public:
    explicit gthresholdsSource(gregister& owner) : gmessageSource(owner), digital_(*owner.getDigitalSupplement()) {}

private:
    greceiveResult receiveSourceKeyword(int32_t id, const gstr& value) override {
        switch (id) {
            case kwTYPE: return decoding_.receiveType(value);
            // bottom_ stays empty until a BOTTOM line is read, and sourceComplete requires it.
            case kwBOTTOM: return unsignedOnce(value, bottom_);
            case kwTHRESHOLD: return receiveThreshold(value);
            default: return greceiveResult::unknown;
        }
    }
    // A threshold given twice is a bad value.
    greceiveResult receiveThreshold(const gstr& value) {
        // The line holds two unsigned fields, the bound and then its value, so "THRESHOLD 100 7"
        // maps 100 to 7. emplace fails for a bound already present, and that line is rejected.
        uint32_t position = 0, threshold = 0, result = 0;
        if (unsignedField(value, position, threshold) != fieldMore ||
            unsignedField(value, position, result) != fieldLast || !thresholds_.emplace(threshold, result).second) {
            return greceiveResult::badValue;
        }
        return greceiveResult::accepted;
    }
    // Complete only with BOTTOM, at least one THRESHOLD, and a TYPE whose decoding fits the field
    // length.
    bool sourceComplete() const override { return bottom_ && !thresholds_.empty() && decoding_.isComplete(length()); }
    bool storeField(const uint8_t* bytes, size_t length) override {
        const std::optional<uint32_t> number = decoding_.decode(bytes, length);
        // A field that does not decode stores nothing and reports failure.
        if (!number) return false;
        // Take bounds {10→1, 20→2} and BOTTOM 0. For 15, upper_bound finds 20 and its predecessor
        // 10 gives 1. For 20, upper_bound is end and the predecessor 20 gives 2. For 5,
        // upper_bound is begin, so BOTTOM 0 applies.
        auto above = thresholds_.upper_bound(*number);
        const uint32_t result = above == thresholds_.begin() ? *bottom_ : std::prev(above)->second;
        digital_.store(static_cast<int32_t>(result));
        return true;
    }

    gdigitalSupplement& digital_;
    gnumberDecoding decoding_;
    std::optional<uint32_t> bottom_;
    std::map<uint32_t, uint32_t> thresholds_;  // threshold → value, sorted as unsigned numbers
};

}  // namespace

std::unique_ptr<gregisterSource> makeThresholdsSource(gregister& owner) {
    return std::make_unique<gthresholdsSource>(owner);
}

}  // namespace korval

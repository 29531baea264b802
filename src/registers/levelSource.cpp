// SOURCE LEVEL (analog): the decoded number scaled, number × FACTOR +
// VALUE_OFFSET, then calibrated. The number is unsigned for the unsigned TYPEs and negative where a
// signed TYPE's sign byte says so, so that a signed reading keeps its sign.
#include <optional>

#include "registers/analogSupplement.h"
#include "registers/messageSource.h"
#include "registers/numberDecoding.h"
#include "registers/register.h"
#include "registers/sourceMakers.h"
#include "registers/sourceValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

namespace {

class glevelSource final : public gmessageSource {
public:
    explicit glevelSource(gregister& owner) : gmessageSource(owner), analog_(*owner.getAnalogSupplement()) {}

private:
    greceiveResult receiveSourceKeyword(int32_t id, const gstr& value) override {
        switch (id) {
            case kwTYPE: return decoding_.receiveType(value);
            case kwFACTOR: return realOnce(value, factor_);
            case kwVALUE_OFFSET: return realOnce(value, offset_);
            default: return greceiveResult::unknown;
        }
    }
    bool sourceComplete() const override { return decoding_.isComplete(length()); }
    bool storeField(const uint8_t* bytes, size_t length) override {
        const std::optional<uint32_t> number = decoding_.decode(bytes, length);
        if (!number) return false;
        const double raw = decoding_.isSigned() ? static_cast<double>(static_cast<int32_t>(*number))
                                                : static_cast<double>(*number);
        analog_.storeReading(raw * factor_.value_or(1.0) + offset_.value_or(0.0));
        return true;
    }

    ganalogSupplement& analog_;
    gnumberDecoding decoding_;
    std::optional<double> factor_, offset_;
};

}  // namespace

std::unique_ptr<gregisterSource> makeLevelSource(gregister& owner) { return std::make_unique<glevelSource>(owner); }

}  // namespace korval

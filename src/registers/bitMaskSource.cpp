// SOURCE BIT MASK (bistate): on when the decoded number's masked bits differ from
// the expected ones (any mask bit set, with the default expected value 0); INVERT
// YES turns it on when they are equal instead.
#include <optional>

#include "registers/bistateSupplement.h"
#include "registers/messageSource.h"
#include "registers/numberDecoding.h"
#include "registers/register.h"
#include "registers/sourceMakers.h"
#include "registers/sourceValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

namespace {

class gbitMaskSource final : public gmessageSource {
public:
    explicit gbitMaskSource(gregister& owner) : gmessageSource(owner), bistate_(*owner.getBistateSupplement()) {}

private:
    greceiveResult receiveSourceKeyword(int32_t id, const gstr& value) override {
        switch (id) {
            case kwTYPE: return decoding_.receiveType(value);
            case kwMASK: return bitMaskOnce(value, mask_);
            case kwINVERT: return yesNoOnce(value, invert_);
            default: return greceiveResult::unknown;
        }
    }
    bool sourceComplete() const override { return mask_ && decoding_.isComplete(length()); }
    bool storeField(const uint8_t* bytes, size_t length) override {
        const std::optional<uint32_t> number = decoding_.decode(bytes, length);
        if (!number) return false;
        const bool match = ((*number ^ mask_->value) & mask_->mask) == 0;
        bistate_.setValue(invert_.value_or(false) ? match : !match, /*immediate*/ false);
        return true;
    }

    gbistateSupplement& bistate_;
    gnumberDecoding decoding_;
    std::optional<gbitMask> mask_;
    std::optional<bool> invert_;
};

}  // namespace

std::unique_ptr<gregisterSource> makeBitMaskSource(gregister& owner) { return std::make_unique<gbitMaskSource>(owner); }

}  // namespace korval

// SOURCE SEARCH STRING (bistate): on when the pattern occurs anywhere in the
// field, off when it does not; INVERT YES reverses both.
#include <optional>

#include "drivers/patternSearch.h"
#include "drivers/patternValue.h"
#include "registers/bistateSupplement.h"
#include "registers/messageSource.h"
#include "registers/register.h"
#include "registers/sourceMakers.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

namespace {

// Turns each field the message source hands over into the bistate's value.
class gsearchStringSource final : public gmessageSource {
public:
    explicit gsearchStringSource(gregister& owner) : gmessageSource(owner), bistate_(*owner.getBistateSupplement()) {}

private:
    greceiveResult receiveSourceKeyword(int32_t id, const gstr& value) override {
        switch (id) {
            case kwSEARCH_STRING: return patternOnce(value, gpatternVariant::full, pattern_);
            case kwINVERT: return yesNoOnce(value, invert_);
            default: return greceiveResult::unknown;
        }
    }
    // The block is complete once a search pattern is given; INVERT is optional, and storeField
    // dereferences pattern_ on that basis.
    bool sourceComplete() const override { return pattern_.has_value(); }
    bool storeField(const uint8_t* bytes, size_t length) override {
        const bool found = patternFoundIn(*pattern_, {reinterpret_cast<const char*>(bytes), length});
        // A found pattern with INVERT YES gives off; no INVERT counts as NO. The value is set
        // without immediate processing.
        bistate_.setValue(found != invert_.value_or(false), /*immediate*/ false);
        // Every field is accepted; a missing pattern just sets the value off, or on when inverted.
        return true;
    }

    gbistateSupplement& bistate_;
    std::optional<gbytePattern> pattern_;
    std::optional<bool> invert_;
};

}  // namespace

std::unique_ptr<gregisterSource> makeSearchStringSource(gregister& owner) {
    return std::make_unique<gsearchStringSource>(owner);
}

}  // namespace korval

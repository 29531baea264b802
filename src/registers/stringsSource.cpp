// SOURCE STRINGS (digital): TRIGGER number, pattern lines tried in file order,
// each pattern anchored at the field's first byte; the first that matches gives
// its number, and a field none matches leaves the register without value.
#include <vector>

#include "drivers/patternSearch.h"
#include "registers/digitalSupplement.h"
#include "registers/messageSource.h"
#include "registers/register.h"
#include "registers/sourceMakers.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"

namespace korval {

namespace {

struct gtrigger {
    uint32_t number;
    gbytePattern pattern;
};

class gstringsSource final : public gmessageSource {
public:
    explicit gstringsSource(gregister& owner) : gmessageSource(owner), digital_(*owner.getDigitalSupplement()) {}

private:
    greceiveResult receiveSourceKeyword(int32_t id, const gstr& value) override {
        return id == kwTRIGGER ? receiveTrigger(value) : greceiveResult::unknown;
    }
    // A number used by an earlier TRIGGER is a keyword given twice.
    greceiveResult receiveTrigger(const gstr& value) {
        uint32_t position = 0;
        gtrigger trigger{};
        if (unsignedField(value, position, trigger.number) != fieldMore ||
            parsePattern(value, position, gpatternVariant::full, trigger.pattern).result != fieldLast) {
            return greceiveResult::badValue;
        }
        for (const gtrigger& earlier : triggers_) {
            if (earlier.number == trigger.number) return greceiveResult::twice;
        }
        triggers_.push_back(std::move(trigger));
        return greceiveResult::accepted;
    }
    bool sourceComplete() const override { return true; }
    bool storeField(const uint8_t* bytes, size_t length) override {
        const std::string_view field(reinterpret_cast<const char*>(bytes), length);
        for (const gtrigger& trigger : triggers_) {
            if (patternMatchesAtStart(trigger.pattern, field)) {
                digital_.store(static_cast<int32_t>(trigger.number));
                return true;
            }
        }
        return false;
    }

    gdigitalSupplement& digital_;
    std::vector<gtrigger> triggers_;
};

}  // namespace

std::unique_ptr<gregisterSource> makeStringsSource(gregister& owner) { return std::make_unique<gstringsSource>(owner); }

}  // namespace korval

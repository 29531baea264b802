// SOURCE FILTER (string): a field becomes the register's text only when one of the
// ALLOW (simple) or ALLOW2 (full) patterns matches all of it, the last declared
// tried first; any other field is ignored and the text stays as it was.
#include <vector>

#include "drivers/patternSearch.h"
#include "drivers/patternValue.h"
#include "registers/messageSource.h"
#include "registers/register.h"
#include "registers/sourceMakers.h"
#include "registers/stringSupplement.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

namespace {

class gfilterSource final : public gmessageSource {
public:
    explicit gfilterSource(gregister& owner) : gmessageSource(owner), string_(*owner.getStringSupplement()) {}

private:
    greceiveResult receiveSourceKeyword(int32_t id, const gstr& value) override {
        switch (id) {
            case kwALLOW: return receiveAllow(value, gpatternVariant::simple);
            case kwALLOW2: return receiveAllow(value, gpatternVariant::full);
            default: return greceiveResult::unknown;
        }
    }
    greceiveResult receiveAllow(const gstr& value, gpatternVariant variant) {
        gbytePattern pattern;
        greceiveResult result = patternValue(value, variant, pattern);
        if (result == greceiveResult::accepted) allowed_.push_back(std::move(pattern));
        return result;
    }
    bool sourceComplete() const override { return true; }
    bool storeField(const uint8_t* bytes, size_t length) override {
        const std::string_view field(reinterpret_cast<const char*>(bytes), length);
        for (auto it = allowed_.rbegin(); it != allowed_.rend(); ++it) {
            if (patternMatchesWhole(*it, field)) {
                string_.store(gstr(field));
                break;
            }
        }
        return true;
    }

    gstringSupplement& string_;
    std::vector<gbytePattern> allowed_;
};

}  // namespace

std::unique_ptr<gregisterSource> makeFilterSource(gregister& owner) { return std::make_unique<gfilterSource>(owner); }

}  // namespace korval

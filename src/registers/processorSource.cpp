// SOURCE PROCESSOR (every class): the named PROGRAM processes each field and its
// result becomes the register's value. Programs run as data-processor tasks,
// which the script tasks provide; until they do, a field leaves the register
// without value, while communication faults still reach it.
#include "registers/messageSource.h"
#include "registers/register.h"
#include "registers/sourceMakers.h"
#include "registers/sourceValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

namespace {

class gprocessorSource final : public gmessageSource {
public:
    using gmessageSource::gmessageSource;

private:
    greceiveResult receiveSourceKeyword(int32_t id, const gstr& value) override {
        if (id != kwPROGRAM) return greceiveResult::unknown;
        return programNameOnce(owner().station(), value, program_);
    }
    bool sourceComplete() const override { return program_ != nullptr; }
    bool storeField(const uint8_t*, size_t) override { return false; }

    gprogram* program_ = nullptr;
};

}  // namespace

std::unique_ptr<gregisterSource> makeProcessorSource(gregister& owner) {
    return std::make_unique<gprocessorSource>(owner);
}

}  // namespace korval

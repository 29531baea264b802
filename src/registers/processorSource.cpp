// SOURCE PROCESSOR (every class): the named PROGRAM processes each field and its
// result becomes the register's value, through the class setter: RESULT% (else
// RESULT not 0) for a bistate, RESULT as a 32-bit pattern for a digital register,
// RESULT for an analog one and RESULT$ for a string register. The running station
// runs the program (gregisterObserver::processField); without one, or without a
// result of the class's type, a field leaves the register without value.
#include <cmath>

#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/messageSource.h"
#include "registers/register.h"
#include "registers/registerObserver.h"
#include "registers/sourceMakers.h"
#include "registers/sourceValues.h"
#include "registers/stringSupplement.h"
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

    // A program that keeps failing is reported once, and again only after it has
    // worked in between.
    bool storeField(const uint8_t* bytes, size_t length) override {
        const gprocessorResult result = owner().station().registerObserver().processField(
            *program_, owner(), {reinterpret_cast<const char*>(bytes), length}, !failing_);
        failing_ = result.failed;
        return store(result);
    }

    bool store(const gprocessorResult& result) {
        gregisterSupplement& supplement = *owner().supplement();
        switch (supplement.classCode()) {
            case classBistate: {
                if (!result.flag && !result.number) return false;
                const bool on = result.flag ? *result.flag : *result.number != 0;
                static_cast<gbistateSupplement&>(supplement).setValue(on, /*immediate*/ false);
                return true;
            }
            case classDigital: {
                if (result.whole) {
                    static_cast<gdigitalSupplement&>(supplement).store(static_cast<int32_t>(*result.whole));
                    return true;
                }
                if (!result.number || !(*result.number >= INT32_MIN && *result.number <= INT32_MAX)) return false;
                static_cast<gdigitalSupplement&>(supplement).store(static_cast<int32_t>(std::trunc(*result.number)));
                return true;
            }
            case classAnalog:
                if (!result.number) return false;
                static_cast<ganalogSupplement&>(supplement).store(*result.number);
                return true;
            case classString:
                if (!result.text) return false;
                static_cast<gstringSupplement&>(supplement).store(*result.text);
                return true;
        }
        return false;
    }

    gprogram* program_ = nullptr;
    bool failing_ = false;  // the last field's program failed (touched on the queue only)
};

}  // namespace

std::unique_ptr<gregisterSource> makeProcessorSource(gregister& owner) {
    return std::make_unique<gprocessorSource>(owner);
}

}  // namespace korval

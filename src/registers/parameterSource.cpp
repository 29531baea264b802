// SOURCE PARAMETER (every class): the register takes the value of a station
// parameter each time the parameter passes it on. The parameter's text is read
// as the register's class needs: a whole number for a digital register, a real
// for an analog one, a whole number for a bistate (0 off, any other on), the
// text itself for a string register; a text that does not read leaves the
// register without value.
#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/parameter.h"
#include "registers/register.h"
#include "registers/sourceMakers.h"
#include "registers/sourceValues.h"
#include "registers/stringSupplement.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"

namespace korval {

namespace {

class gparameterSource final : public gregisterSource, public gparameterFollower {
public:
    explicit gparameterSource(gregister& owner) : owner_(owner) {}

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override {
        if (id == kwPARAMETER) return nameOnce(owner_.station(), owner_.station().parameters(), value, parameter_);
        return gregisterSource::receiveKeyword(id, value);
    }
    bool isComplete() const override { return parameter_ != nullptr; }
    void finish() override {
        if (parameter_) parameter_->addFollower(*this);
    }
    // The parameter sends nothing again on its own.
    bool expectsFreshValue() const override { return false; }
    void registerAvailabilityChanged(bool) override {}

    void parameterValue(const gstr& text) override {
        if (!store(text)) owner_.setNoValue(true, gflagChange::announced);
    }

private:
    bool store(const gstr& text) {
        gregisterSupplement& supplement = *owner_.supplement();
        switch (supplement.classCode()) {
            case classBistate: return storeNumber(text, [&](int32_t n) {
                static_cast<gbistateSupplement&>(supplement).setValue(n != 0, /*immediate*/ false);
            });
            case classDigital: return storeNumber(text, [&](int32_t n) {
                static_cast<gdigitalSupplement&>(supplement).store(n);
            });
            case classAnalog: {
                double real = 0;
                if (firstField(realField, text, real) != fieldLast) return false;
                static_cast<ganalogSupplement&>(supplement).store(real);
                return true;
            }
            case classString: static_cast<gstringSupplement&>(supplement).store(text.isNull() ? gstr("") : text);
                return true;
        }
        return false;
    }
    template <class Store>
    static bool storeNumber(const gstr& text, Store store) {
        int32_t number = 0;
        if (firstField(integerField, text, number) != fieldLast) return false;
        store(number);
        return true;
    }

    gregister& owner_;
    gparameter* parameter_ = nullptr;
};

}  // namespace

std::unique_ptr<gregisterSource> makeParameterSource(gregister& owner) {
    return std::make_unique<gparameterSource>(owner);
}

}  // namespace korval

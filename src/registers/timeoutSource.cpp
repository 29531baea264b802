// SOURCE TIMEOUT (bistate): on after a transaction of the port (or, with DRIVER,
// of that driver on the port) that timed out, off after one that did not.
#include "drivers/driver.h"
#include "drivers/port.h"
#include "drivers/responseField.h"
#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "registers/sourceMakers.h"
#include "registers/sourceValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

namespace {

class gtimeoutSource final : public gregisterSource, public gtimeoutFollower {
public:
    explicit gtimeoutSource(gregister& owner) : owner_(owner), bistate_(*owner.getBistateSupplement()) {}

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override {
        gregisterContext& station = owner_.station();
        switch (id) {
            case kwPORT: return nameOnce(station, station.ports(), value, port_);
            case kwDRIVER: return nameOnce(station, station.drivers(), value, driver_);
            default: return gregisterSource::receiveKeyword(id, value);
        }
    }
    bool isComplete() const override { return port_ != nullptr; }
    void finish() override {
        if (port_) port_->addTimeoutFollower(*this, driver_);
    }
    bool expectsFreshValue() const override { return true; }
    void registerAvailabilityChanged(bool) override {}

    void timedOut(bool on) override { bistate_.setValue(on, /*immediate*/ false); }

private:
    gregister& owner_;
    gbistateSupplement& bistate_;
    gport* port_ = nullptr;
    gdriver* driver_ = nullptr;
};

}  // namespace

std::unique_ptr<gregisterSource> makeTimeoutSource(gregister& owner) { return std::make_unique<gtimeoutSource>(owner); }

}  // namespace korval

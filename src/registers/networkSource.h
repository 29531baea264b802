// gnetworkSource: SOURCE NETWORK of a bistate register, which names a station
// (STATION) and optionally one of its registers (REGISTER). Each complete source
// joins the station's list of network sources; the remote station side gives
// them their value, so until it does the register stays without value.
#pragma once

#include "foundation/gstr.h"
#include "registers/registerSource.h"

namespace korval {

class gregister;

class gnetworkSource final : public gregisterSource {
public:
    explicit gnetworkSource(gregister& owner) : owner_(owner) {}

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    bool isComplete() const override { return !station_.isNull(); }
    void finish() override;
    bool expectsFreshValue() const override { return true; }
    void registerAvailabilityChanged(bool) override {}

    gregister& owner() const { return owner_; }
    const gstr& stationName() const { return station_; }
    const gstr& registerName() const { return register_; }  // null when not given

private:
    gregister& owner_;
    gstr station_, register_;
};

}  // namespace korval

// gnetworkSource: STATION and REGISTER, and joining the station's list.
#include "registers/networkSource.h"

#include "registers/register.h"
#include "registers/registerContext.h"
#include "registers/sourceMakers.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

// STATION and REGISTER are each taken once through nameOnce; any other keyword goes to the base
// source, which handles or refuses it.
greceiveResult gnetworkSource::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwSTATION: return nameOnce(value, station_);
        case kwREGISTER: return nameOnce(value, register_);
        default: return gregisterSource::receiveKeyword(id, value);
    }
}

// A block without STATION stays out of the station's list, so nothing remote ever gives its
// register a value.
void gnetworkSource::finish() {
    if (isComplete()) owner_.station().networkSources().push_back(this);
}

std::unique_ptr<gregisterSource> makeNetworkSource(gregister& owner) { return std::make_unique<gnetworkSource>(owner); }

}  // namespace korval

// ggrandSummarySource: its place in the station's list of grand summaries and the
// value it takes from the alarm totals.
#include "registers/grandSummarySource.h"

#include "registers/alarmCounters.h"
#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "registers/registerObserver.h"
#include "station/station.h"

namespace korval {

ggrandSummarySource::ggrandSummarySource(gregister& owner) : owner_(owner) {
    owner_.setCounted(false);
    // A new alarm after the others were acknowledged raises the grand summary again.
    owner_.setRepeatOn(true);
    owner_.station().alarmCounters().addGrandSummary(*this);
}

ggrandSummarySource::~ggrandSummarySource() { owner_.station().alarmCounters().removeGrandSummary(*this); }

std::unique_ptr<gregisterSource> makeGrandSummarySource(gregister& owner) {
    return std::make_unique<ggrandSummarySource>(owner);
}

void ggrandSummarySource::finish() {
    gstation& station = owner_.station();
    station.checkAtEndOfFile([this, &station](std::string&) {
        station.registerObserver().post([this, &station] {
            const galarmCounts now = station.alarmCounters().counts();
            followCounts(now.abnormal != 0, now.unacknowledged != 0, now.unacknowledged != 0);
        });
        return true;
    });
}

void ggrandSummarySource::followCounts(bool anyAbnormal, bool anyUnacknowledged, bool newUnacknowledged) {
    gbistateSupplement& bistate = *owner_.getBistateSupplement();
    if (!anyAbnormal) {
        bistate.setValue(false, /*immediate*/ false);
        return;
    }
    if (newUnacknowledged) bistate.setValue(true, /*immediate*/ false);
    if (!anyUnacknowledged) owner_.acknowledge();
}

}  // namespace korval

// ggrandSummarySource: its place in the station's list of grand summaries and the
// value it takes from the alarm totals.
#include "registers/grandSummarySource.h"

#include "registers/alarmCounters.h"
#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "registers/registerContext.h"
#include "registers/registerObserver.h"
#include "registers/registerSupplement.h"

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

// The job finds the register again by its name: a check after this one may still
// reject the file, and the station then deletes this source before the job runs.
void ggrandSummarySource::finish() {
    gregisterContext& station = owner_.station();
    station.checkAtEndOfFile([&station, name = owner_.name()](std::string&) {
        station.registerObserver().post([&station, name] {
            gregister* owner = station.registers().find(name);
            gregisterSupplement* supplement = owner ? owner->supplement() : nullptr;
            auto* self = supplement ? dynamic_cast<ggrandSummarySource*>(supplement->source()) : nullptr;
            if (!self) return;
            const galarmCounts now = station.alarmCounters().counts();
            self->followCounts(now.abnormal != 0, now.unacknowledged != 0, now.unacknowledged != 0);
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

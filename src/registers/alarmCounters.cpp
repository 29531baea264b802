// galarmCounters: the totals kept from each counted register's change, and the
// grand summaries told when a total passes between 0 and non-zero.
#include "registers/alarmCounters.h"

#include <algorithm>

#include "registers/grandSummarySource.h"
#include "registers/registerContext.h"

namespace korval {

namespace {

// Counts one predicate's change into total; answers whether the total passed
// between 0 and non-zero.
bool follow(int32_t& total, bool before, bool after) {
    if (before == after) return false;
    const bool wasZero = total == 0;
    total += after ? 1 : -1;
    return wasZero != (total == 0);
}

}  // namespace

void galarmCounters::registerChanged(gregisterPredicates before, gregisterPredicates after) {
    bool passed = false;
    const galarmCounts now = state_.withLocked([&](state& s) {
        const bool abnormalPassed = follow(s.counts.abnormal, before.abnormalShown, after.abnormalShown);
        const bool unacknowledgedPassed =
            follow(s.counts.unacknowledged, before.unacknowledgedAlarm, after.unacknowledgedAlarm);
        if (unacknowledgedPassed) {
            for (uint32_t& changes : s.counts.changes) ++changes;
        }
        passed = abnormalPassed || unacknowledgedPassed;
        return s.counts;
    });
    if (!passed) return;
    station_.registerObserver().alarmCountsPassed(now);
    const bool anyAbnormal = now.abnormal != 0;
    const bool anyUnacknowledged = now.unacknowledged != 0;
    const bool newUnacknowledged = !before.unacknowledgedAlarm;
    station_.registerObserver().post([this, anyAbnormal, anyUnacknowledged, newUnacknowledged] {
        updateGrandSummaries(anyAbnormal, anyUnacknowledged, newUnacknowledged);
    });
}

void galarmCounters::updateGrandSummaries(bool anyAbnormal, bool anyUnacknowledged, bool newUnacknowledged) {
    // A copy: a grand summary's change may reach a counted register (a summary it
    // is a member of), which takes the lock again.
    const std::vector<ggrandSummarySource*> summaries =
        state_.withLocked([](state& s) { return s.grandSummaries; });
    for (ggrandSummarySource* summary : summaries) {
        summary->followCounts(anyAbnormal, anyUnacknowledged, newUnacknowledged);
    }
}

void galarmCounters::newAlarm(gregister& raised) {
    newAlarm_ = true;
    station_.registerObserver().newAlarm(raised);
}

galarmCounts galarmCounters::counts() const {
    return state_.withLocked([](state& s) { return s.counts; });
}

void galarmCounters::addGrandSummary(ggrandSummarySource& summary) {
    state_.withLocked([&](state& s) { s.grandSummaries.push_back(&summary); });
}

void galarmCounters::removeGrandSummary(const ggrandSummarySource& summary) {
    state_.withLocked([&](state& s) { std::erase(s.grandSummaries, &summary); });
}

void galarmCounters::reset() {
    state_.withLocked([](state& s) {
        s.counts.abnormal = 0;
        s.counts.unacknowledged = 0;
    });
    newAlarm_ = false;
}

}  // namespace korval

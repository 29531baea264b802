// galarmCounters: the alarm totals of one station (registers showing an alarm, and
// those not acknowledged), the change counters the alarm windows compare, the
// new-alarm flag, and the GRAND SUMMARY sources that follow the totals.
//
// Threads: counted registers change the totals on the processing queue; any thread
// reads them. One mutex guards the totals and the grand summary list; nothing is
// called under it. The grand summaries are updated by a job posted to the
// processing queue when a total passes between 0 and non-zero.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "foundation/gguarded.h"
#include "registers/registerObserver.h"

namespace korval {

class gregisterContext;
class gregister;
class ggrandSummarySource;

struct galarmCounts {
    int32_t abnormal = 0;        // counted alarm registers showing an alarm
    int32_t unacknowledged = 0;  // of those, the ones not acknowledged
    // Both step whenever the unacknowledged count goes from 0 to non-zero or back;
    // each window that shows alarm state compares one with the value it last saw.
    std::array<uint32_t, 2> changes{};
};

class galarmCounters {
public:
    explicit galarmCounters(gregisterContext& station) : station_(station) {}
    galarmCounters(const galarmCounters&) = delete;
    galarmCounters& operator=(const galarmCounters&) = delete;

    // A counted alarm register's predicates changed from before to after.
    void registerChanged(gregisterPredicates before, gregisterPredicates after);
    // An alarm register went abnormal: sets the new-alarm flag and tells the observer.
    void newAlarm(gregister& raised);

    galarmCounts counts() const;
    // Reads and clears the new-alarm flag.
    bool takeNewAlarm() { return newAlarm_.exchange(false); }

    // ORDER: the grand summaries are updated in the order they joined.
    void addGrandSummary(ggrandSummarySource& summary);
    void removeGrandSummary(const ggrandSummarySource& summary);
    // The station was emptied: no register is left to count.
    void reset();

private:
    struct state {
        galarmCounts counts;
        std::vector<ggrandSummarySource*> grandSummaries;
    };
    void updateGrandSummaries(bool anyAbnormal, bool anyUnacknowledged, bool newUnacknowledged);

    gregisterContext& station_;
    mutable gguarded<state> state_;
    std::atomic<bool> newAlarm_{false};
};

}  // namespace korval

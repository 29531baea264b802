// gdriverRecord: failure counting against the tolerance, and the bookkeeping
// around a driver's initialisation sequence.
#include "drivers/driverRecord.h"

#include "drivers/driver.h"
#include "drivers/driverControls.h"

namespace korval {

gdriverRecord::gdriverRecord(gdriverControls& controls) : controls_(controls) {}

const gdriver& gdriverRecord::driver() const { return controls_.driver(); }

bool gdriverRecord::isEnabled() const { return controls_.isEnabled(); }

// The tolerance is 0 while initialising, so any failure then is a fault at once.
int32_t gdriverRecord::tolerance() const { return initialising_ ? 0 : controls_.tolerance(); }

gresultNote gdriverRecord::noteResult(bool failed) {
    gresultNote note = countResult(failed);
    // Publishing after counting makes isReady reflect the new count for other threads.
    publishReady();
    return note;
}

// With tolerance 2, failures 1 and 2 do not count. The third counts and begins the fault, and the
// fourth counts with no change. A success after three failures (3 > 2) ends the fault; a success
// after one failure counts with no change.
gresultNote gdriverRecord::countResult(bool failed) {
    int32_t before = failures_;
    int32_t tolerated = tolerance();
    if (!failed) {
        failures_ = 0;
        return {true, before > tolerated ? gfaultChange::ends : gfaultChange::none};
    }
    failures_ = before + 1;
    if (failures_ <= tolerated) return {false, gfaultChange::none};
    // Every failure beyond the tolerance, not only the first, asks for initialisation when
    // INIT_ON_TIMEOUT is set.
    if (driver().initOnTimeout()) needsInit_ = true;
    return {true, before <= tolerated ? gfaultChange::begins : gfaultChange::none};
}

void gdriverRecord::beginInit() {
    // A driver already in fault keeps its count, so it stays in fault through the sequence.
    if (!inFault()) failures_ = 0;
    initialising_ = true;
    publishReady();
}

void gdriverRecord::endInit(bool succeeded) {
    initialising_ = false;
    if (succeeded) needsInit_ = false;
    // Leftover failures become the user's tolerance + 1. With tolerance 2 and one failure during
    // initialisation, failures becomes 3, and the driver stays in fault.
    if (failures_ != 0) failures_ = controls_.tolerance() + 1;
    publishReady();
}

}  // namespace korval

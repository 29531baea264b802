// goperatorOperations: what users change on one register: calibration points,
// limits, a bistate's response time and polarity, the title and log strings.
#include <cmath>

#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "runtime/operatorOperations.h"

namespace korval {

namespace {

// Folds a calibration edit's result into an operation outcome: notFinite and full both answer
// invalidValue, and a value outside the listed cases also falls to invalidValue.
goperationOutcome outcomeOf(gpointChange change) {
    switch (change) {
        case gpointChange::done: return goperationOutcome::done;
        case gpointChange::sameRawValue: return goperationOutcome::sameRawValue;
        case gpointChange::noSuchPoint: return goperationOutcome::noSuchPoint;
        case gpointChange::notFinite:
        case gpointChange::full: return goperationOutcome::invalidValue;
    }
    return goperationOutcome::invalidValue;
}

}  // namespace

// The points are edited on a copy, so that a refused edit leaves them whole.
goperatorOperations::outcome goperatorOperations::calibrate(const goperationSource& source, gregister& target,
                                                            std::function<gpointChange(gcalibration&)> edit) {
    // The class is checked on the caller's thread, so a non-analog register answers wrongClass at
    // once, before the privilege and without posting anything.
    ganalogSupplement* analog = target.getAnalogSupplement();
    if (!analog) return answered(goperationOutcome::wrongClass);
    // run checks calibrate against the source and queues this job; edit is moved into the job so
    // that its captured values travel with it.
    return run(source, gprivilege::calibrate, [analog, edit = std::move(edit)] {
        // The copy is taken when the job runs, not when it is posted, so two queued edits on one
        // register see each other's result in queue order.
        gcalibration changed = analog->calibration();
        const gpointChange change = edit(changed);
        // Only done stores the copy; sameRawValue, noSuchPoint, notFinite or full drop it and
        // leave the points as they were.
        if (change == gpointChange::done) analog->setCalibration(std::move(changed));
        return outcomeOf(change);
    });
}

std::future<std::optional<goperatorOperations::calibrationView>> goperatorOperations::calibrationOf(
    gregister& target) {
    ganalogSupplement* analog = target.getAnalogSupplement();
    // Another class answers empty at once, without the queue.
    if (!analog) {
        std::promise<std::optional<calibrationView>> none;
        none.set_value(std::nullopt);
        return none.get_future();
    }
    // The calibration, last reading and value are read together on the queue, so they agree with
    // the changes queued before; nullopt answers when the queue dropped the job.
    return post<std::optional<calibrationView>>(
        [analog] { return std::optional(calibrationView{analog->calibration(), analog->lastReading(), analog->value()}); },
        std::nullopt);
}

goperatorOperations::outcome goperatorOperations::insertPoint(const goperationSource& source, gregister& target,
                                                              double raw, double calibrated) {
    // Each point operation only captures its numbers; the class check, privilege and copy come
    // from calibrate.
    return calibrate(source, target, [raw, calibrated](gcalibration& c) { return c.insert(raw, calibrated); });
}

goperatorOperations::outcome goperatorOperations::removePoint(const goperationSource& source, gregister& target,
                                                              double raw) {
    return calibrate(source, target, [raw](gcalibration& c) { return c.remove(raw); });
}

goperatorOperations::outcome goperatorOperations::replacePoint(const goperationSource& source, gregister& target,
                                                               double oldRaw, double raw, double calibrated) {
    return calibrate(source, target,
                     [oldRaw, raw, calibrated](gcalibration& c) { return c.replace(oldRaw, raw, calibrated); });
}

// change makes the new limits from those in force when it runs.
goperatorOperations::outcome goperatorOperations::changeLimits(const goperationSource& source, gregister& target,
                                                               std::function<glimits(glimits)> change) {
    ganalogSupplement* analog = target.getAnalogSupplement();
    if (!analog) return answered(goperationOutcome::wrongClass);
    // A user is held to the declaration's SET_LIMITS; a station program passes whatever it says.
    if (!offered(source, analog->userMaySetLimits())) return answered(goperationOutcome::notOffered);
    return run(source, gprivilege::setLimits, [analog, change = std::move(change)] {
        // The limits are read when the job runs. With limits 10 and 90 in force, setLimit(high, 5)
        // makes {10, 5}; setLimits answering false turns that into invalidValue and the register
        // keeps 10 and 90.
        const glimits limits = change({analog->lowLimit(), analog->highLimit()});
        return analog->setLimits(limits.low, limits.high) ? goperationOutcome::done : goperationOutcome::invalidValue;
    });
}

goperatorOperations::outcome goperatorOperations::setLimits(const goperationSource& source, gregister& target,
                                                            glimits limits) {
    // The NaN test comes before class, offer and privilege, so a NaN from any source answers
    // invalidValue at once, even when that source would be refused.
    if (std::isnan(limits.low) || std::isnan(limits.high)) return answered(goperationOutcome::invalidValue);
    return changeLimits(source, target, [limits](glimits) { return limits; });
}

goperatorOperations::outcome goperatorOperations::setLimit(const goperationSource& source, gregister& target,
                                                           glimitSide side, double value) {
    if (std::isnan(value)) return answered(goperationOutcome::invalidValue);
    // Only the chosen side is replaced; the other is whatever is in force when the job runs,
    // including changes queued earlier.
    return changeLimits(source, target, [side, value](glimits limits) {
        (side == glimitSide::low ? limits.low : limits.high) = value;
        return limits;
    });
}

goperatorOperations::outcome goperatorOperations::setResponseTime(const goperationSource& source, gregister& target,
                                                                  int32_t ms) {
    gbistateSupplement* bistate = target.getBistateSupplement();
    if (!bistate) return answered(goperationOutcome::wrongClass);
    if (!offered(source, bistate->userMaySetDelay())) return answered(goperationOutcome::notOffered);
    // A negative delay is refused after the class and offer checks but before the privilege check.
    if (ms < 0) return answered(goperationOutcome::invalidValue);
    return run(source, gprivilege::setResponseTime, [bistate, ms] {
        bistate->setResponseTime(ms);
        return goperationOutcome::done;
    });
}

goperatorOperations::outcome goperatorOperations::setPolarity(const goperationSource& source, gregister& target,
                                                              bool inverted) {
    gbistateSupplement* bistate = target.getBistateSupplement();
    if (!bistate) return answered(goperationOutcome::wrongClass);
    if (!offered(source, bistate->userMaySetPolarity())) return answered(goperationOutcome::notOffered);
    // Polarity is guarded by the same privilege as the response time.
    return run(source, gprivilege::setResponseTime, [bistate, inverted] {
        bistate->setPolarity(inverted);
        return goperationOutcome::done;
    });
}

goperatorOperations::outcome goperatorOperations::rename(const goperationSource& source, gregister& target,
                                                         const gstr& title) {
    if (!offered(source, target.userMaySetTitle())) return answered(goperationOutcome::notOffered);
    // target is captured by reference and must outlive the job; title is copied into it.
    return run(source, gprivilege::setName, [&target, title] {
        target.setUserTitle(title);
        return goperationOutcome::done;
    });
}

goperatorOperations::outcome goperatorOperations::setLogStrings(const goperationSource& source, gregister& target,
                                                                const gstr& on, const gstr& off) {
    if (!offered(source, target.userMaySetLogStrings())) return answered(goperationOutcome::notOffered);
    // Both strings are copied into the job; the register is again taken by reference.
    return run(source, gprivilege::setName, [&target, on, off] {
        target.setUserLogStrings(on, off);
        return goperationOutcome::done;
    });
}

}  // namespace korval

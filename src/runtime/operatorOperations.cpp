// goperatorOperations: who may do what (the privilege of each source), the job
// that carries a change to the processing queue and answers its outcome, and the
// driver switches.
#include "runtime/operatorOperations.h"

#include <algorithm>
#include <memory>

#include "drivers/pollingEngine.h"
#include "drivers/processingQueue.h"

namespace korval {

namespace {

// A change run on the queue; a job destroyed unrun (the queue closed) answers
// fallback, so that no caller waits for ever.
template <class Result>
class ganswerJob final : public gjob {
public:
    ganswerJob(std::function<Result()> change, Result fallback)
        : change_(std::move(change)), fallback_(fallback) {}
    ~ganswerJob() override {
        if (!answered_) answer_.set_value(fallback_);
    }
    void run() override {
        answer_.set_value(change_());
        answered_ = true;
    }
    std::future<Result> answer() { return answer_.get_future(); }

private:
    std::function<Result()> change_;
    Result fallback_;
    std::promise<Result> answer_;
    bool answered_ = false;
};

}  // namespace

std::string_view operationOutcomeText(goperationOutcome outcome) {
    switch (outcome) {  // ORDER OUTCOMES
        case goperationOutcome::done: return "done";
        case goperationOutcome::notPermitted: return "your level does not permit this operation";
        case goperationOutcome::notOffered: return "the station does not offer this operation on this register";
        case goperationOutcome::wrongClass: return "this operation does not apply to this kind of register";
        case goperationOutcome::declined: return "declined";
        case goperationOutcome::unchanged: return "nothing to change";
        case goperationOutcome::sameRawValue: return "another calibration point has this raw value";
        case goperationOutcome::noSuchPoint: return "no calibration point has this raw value";
        case goperationOutcome::invalidValue: return "invalid value";
        case goperationOutcome::stopped: return "the station stopped";
    }
    return "?";
}

goperatorOperations::goperatorOperations(goperationsServices services) : services_(services) {}

// A user on an uplink port is held to UplinkPortLevel as well: below it the port
// is closed to that user whatever the operation. The operation itself is held to
// the user's level capped by the line's.
bool goperatorOperations::permitted(const goperationSource& source, gprivilege privilege) const {
    if (source.by == goperationSource::kind::script) return true;
    if (!services_.security) return false;
    const gsecurity& security = *services_.security;
    if (source.place.place == gsignOnPlace::uplink && !security.levelAllows(gprivilege::uplinkPort, source.place)) {
        return false;
    }
    return security.levels().levelOf(privilege) <= std::min(security.levelFor(source.place), source.levelCap);
}

goperatorOperations::outcome goperatorOperations::answered(goperationOutcome outcome) {
    std::promise<goperationOutcome> answer;
    answer.set_value(outcome);
    return answer.get_future();
}

template <class Result>
std::future<Result> goperatorOperations::post(std::function<Result()> change, Result fallback) {
    auto job = std::make_unique<ganswerJob<Result>>(std::move(change), fallback);
    std::future<Result> answer = job->answer();
    // On the queue's own thread a caller waiting for the answer would never see it.
    if (services_.queue.isQueueThread()) {
        job->run();
    } else {
        services_.queue.postJob(std::move(job));
    }
    return answer;
}

// Used by the alarm operations for the next alarm, and the register operations for
// the calibration dialog.
template std::future<gregister*> goperatorOperations::post(std::function<gregister*()>, gregister*);
template std::future<std::optional<goperatorOperations::calibrationView>> goperatorOperations::post(
    std::function<std::optional<calibrationView>()>, std::optional<calibrationView>);

goperatorOperations::outcome goperatorOperations::run(const goperationSource& source, gprivilege privilege,
                                                      std::function<goperationOutcome()> change) {
    if (!permitted(source, privilege)) return answered(goperationOutcome::notPermitted);
    return post(std::move(change), goperationOutcome::stopped);
}

goperatorOperations::outcome goperatorOperations::setDriverEnabled(const goperationSource& source,
                                                                   const gdriver& driver, bool enabled) {
    return run(source, gprivilege::disableDriver, [this, source, &driver, enabled] {
        if (services_.engine.controlsOf(driver).isEnabled() == enabled) return goperationOutcome::unchanged;
        services_.engine.setDriverEnabled(driver, enabled,
                                          source.by == goperationSource::kind::script ? gswitchedBy::script
                                                                                      : gswitchedBy::user);
        return goperationOutcome::done;
    });
}

goperatorOperations::outcome goperatorOperations::setTolerance(const goperationSource& source, const gdriver& driver,
                                                               int32_t tolerance) {
    if (tolerance < 0) return answered(goperationOutcome::invalidValue);
    return run(source, gprivilege::disableDriver, [this, &driver, tolerance] {
        services_.engine.setTolerance(driver, tolerance, gswitchedBy::user);
        return goperationOutcome::done;
    });
}

goperatorOperations::outcome goperatorOperations::setCapture(const goperationSource& source, const gport& port,
                                                             gcaptureSink* sink) {
    // Not on the queue: capture changes nothing of the station, and a window that
    // goes must let go of the port at once, even once the station stopped (the
    // capture has its own lock). Stopping needs no privilege.
    if (sink && !permitted(source, gprivilege::diagnostics)) return answered(goperationOutcome::notPermitted);
    services_.engine.setCapture(port, sink);
    return answered(goperationOutcome::done);
}

goperatorOperations::outcome goperatorOperations::setPortPaused(const goperationSource& source, const gport& port,
                                                                bool paused) {
    return run(source, gprivilege::diagnostics, [this, &port, paused] {
        if (services_.engine.isPortPaused(port) == paused) return goperationOutcome::unchanged;
        services_.engine.setPortPaused(port, paused);
        return goperationOutcome::done;
    });
}

}  // namespace korval

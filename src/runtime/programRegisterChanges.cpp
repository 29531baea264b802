// gstationRuntime: the register changes its programs ask for. Values, the
// program's own mask and the hidden flag are jobs of their own on the processing
// queue; the operator's actions go through the operator operations as a station
// program, queued alike; titles and log strings are waited for, so that the
// program reads them back at once.
#include "runtime/stationRuntime.h"

namespace korval {

namespace {

const goperationSource program = goperationSource::script();

}  // namespace

void gstationRuntime::queueRegisterChange(std::function<void()> change) { queue_.postJob(std::move(change)); }

// The outcome is not waited for: a refused change (MASK NO, a low limit above the
// high one) leaves the register as it was.
void gstationRuntime::queueUserMask(gregister& target, bool on) {
    (void)operations_.mask(program, target, on ? gmaskChange::mask : gmaskChange::unmask);
}

void gstationRuntime::queueLimit(gregister& target, limitSide side, double value) {
    (void)operations_.setLimit(program, target, side == limitSide::low ? glimitSide::low : glimitSide::high, value);
}

void gstationRuntime::queueResponseTime(gregister& target, int32_t ms) {
    (void)operations_.setResponseTime(program, target, ms);
}

// On the queue's own thread (a data processor) the operation runs at once.
void gstationRuntime::setRegisterTitle(gregister& target, const gstr& title) {
    operations_.rename(program, target, title).wait();
}

void gstationRuntime::setLogStrings(gregister& target, const gstr& on, const gstr& off) {
    operations_.setLogStrings(program, target, on, off).wait();
}

}  // namespace korval

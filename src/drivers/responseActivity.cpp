// gresponseActivity: the enabled-command count and the two enabled flags.
#include "drivers/responseActivity.h"

#include "drivers/driver.h"

namespace korval {

// Members are set in their declared order, so active_, declared last, is computed from the count
// already stored, with both switches still on.
gresponseActivity::gresponseActivity(const gdriverResponse& response, int32_t enabledCommands)
    : isMessage_(response.kind() == gmessageKind::message), enabledCommands_(enabledCommands), active_(activeNow()) {}

bool gresponseActivity::activeNow() const {
    return (isMessage_ || enabledCommands_ > 0) && driverEnabled_ && enabled_;
}

// The change and the before/after comparison happen under one lock. Of two threads whose changes
// together flip the activity, only the one that flips it gets true. Example: one enabled command;
// removeCommand makes the count 0, so active goes from true to false and the call returns true.
template <class Change>
bool gresponseActivity::recompute(Change&& change) {
    std::lock_guard lock(mutex_);
    change();
    bool before = active_;
    active_ = activeNow();
    return active_ != before;
}

bool gresponseActivity::addCommand() {
    if (isMessage_) return false;
    return recompute([this] { ++enabledCommands_; });
}

bool gresponseActivity::removeCommand() {
    if (isMessage_) return false;
    return recompute([this] {
        // This throws while the lock is held: the guard unlocks as the exception unwinds, and
        // active_ keeps its old value.
        if (enabledCommands_ == 0) throw "no enabled commands in gdriverResponse::removeCommand()";
        --enabledCommands_;
    });
}

bool gresponseActivity::setEnabled(bool enabled) {
    return recompute([this, enabled] { enabled_ = enabled; });
}

bool gresponseActivity::setDriverEnabled(bool enabled) {
    return recompute([this, enabled] { driverEnabled_ = enabled; });
}

bool gresponseActivity::isEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

bool gresponseActivity::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

}  // namespace korval

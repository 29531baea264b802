// gevent: a manual-reset event.
#include "foundation/gevent.h"

namespace korval {

void gevent::set() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    changed_.notify_all();
}

void gevent::reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool gevent::isSet() const {
    std::lock_guard lock(mutex_);
    return signalled_;
}

void gevent::wait() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return signalled_; });
}

// A zero limit only looks: a timed wait whose deadline has passed still costs a
// sleep of the kernel's timer slack (some 50 to 100 us), which a program's check
// before every statement cannot afford.
bool gevent::waitFor(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    if (limit <= std::chrono::milliseconds::zero()) return signalled_;
    return changed_.wait_for(lock, limit, [this] { return signalled_; });
}

}  // namespace korval

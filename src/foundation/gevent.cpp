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

bool gevent::waitFor(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return signalled_; });
}

}  // namespace korval

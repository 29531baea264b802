// gsignOffTimer: waiting for the deadline and calling the action outside the lock.
#include "users/signOffTimer.h"

namespace korval {

gsignOffTimer::gsignOffTimer(std::function<void()> action)
    : action_(std::move(action)), thread_([this] { run(); }) {}

gsignOffTimer::~gsignOffTimer() {
    {
        // stopping_ is set under lock_ so that run sees it when it wakes. The join also waits for
        // an action already running.
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void gsignOffTimer::arm(clock::time_point deadline) {
    {
        std::lock_guard guard(lock_);
        // Replaces any earlier deadline; the notify makes run work out its wait again against the
        // new time.
        deadline_ = deadline;
    }
    wake_.notify_all();
}

void gsignOffTimer::disarm() {
    {
        std::lock_guard guard(lock_);
        deadline_.reset();
    }
    wake_.notify_all();
}

// Early or spurious wakes loop back and check again. An expired deadline is cleared before
// unlocking, so each armed deadline calls the action once.
void gsignOffTimer::run() {
    std::unique_lock guard(lock_);
    while (!stopping_) {
        if (!deadline_) {
            wake_.wait(guard);
        } else if (clock::now() < *deadline_) {
            wake_.wait_until(guard, *deadline_);
        } else {
            deadline_.reset();
            guard.unlock();
            action_();
            guard.lock();
        }
    }
}

}  // namespace korval

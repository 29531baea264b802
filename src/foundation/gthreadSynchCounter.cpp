// gthreadSynchCounter: every change takes the mutex and republishes the zero event.
#include "foundation/gthreadSynchCounter.h"

namespace korval {

// Set at zero and reset otherwise, so the event follows count_; every caller holds mutex_, so
// waiters never see the event disagree with a count mid-change.
void gthreadSynchCounter::publish() {
    if (count_ == 0) {
        zero_.set();
    } else {
        zero_.reset();
    }
}

void gthreadSynchCounter::set(int32_t count) {
    std::lock_guard lock(mutex_);
    count_ = count;
    publish();
}

int32_t gthreadSynchCounter::get() const {
    std::lock_guard lock(mutex_);
    return count_;
}

int32_t gthreadSynchCounter::operator++(int) {
    std::lock_guard lock(mutex_);
    int32_t before = count_++;
    publish();
    return before;
}

int32_t gthreadSynchCounter::operator--(int) {
    std::lock_guard lock(mutex_);
    // Checked before the decrement, so the throw leaves count_ and the event as they were.
    if (count_ == 0) throw "counter is zero in gthreadSynchCounter::operator --(int)";
    int32_t before = count_--;
    publish();
    return before;
}

}  // namespace korval

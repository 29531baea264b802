// gpendingChangeList: the waiting bistate changes and their timer thread.
#include "registers/pendingChangeList.h"

#include <algorithm>

#include "registers/bistateSupplement.h"

namespace korval {

gpendingChangeList::gpendingChangeList(poster post) : post_(std::move(post)) {}

gpendingChangeList::~gpendingChangeList() { stop(); }

// The deadline is taken before the lock. With a change already waiting, the same value keeps its
// original deadline, and only a different value replaces it and restarts the wait; with none
// waiting, a value that is no transition is dropped. The timer thread starts with the first entry
// and is not started again once stop has begun.
void gpendingChangeList::offer(gbistateSupplement& bistate, bool value, bool isTransition,
                               std::chrono::milliseconds delay) {
    const clock::time_point deadline = now() + delay;
    std::lock_guard lock(mutex_);
    auto waiting = std::find_if(entries_.begin(), entries_.end(), [&](const entry& e) { return e.bistate == &bistate; });
    if (waiting != entries_.end()) {
        if (waiting->value != value) *waiting = {&bistate, value, deadline};
        return;
    }
    if (!isTransition) return;
    entries_.push_back({&bistate, value, deadline});
    if (!timer_.joinable() && !stopping_) timer_ = std::thread([this] { run(); });
    wake_.notify_one();
}

void gpendingChangeList::cancel(const gbistateSupplement& bistate) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const entry& e) { return e.bistate == &bistate; });
}

void gpendingChangeList::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    jobPosted_ = false;  // a job still queued finds nothing to do
}

// Clearing the job mark first lets the timer post the next job. The stable partition keeps due
// changes in the order they were offered, and they are applied after the lock is released.
void gpendingChangeList::applyDue(clock::time_point now) {
    std::vector<entry> due;
    {
        std::lock_guard lock(mutex_);
        jobPosted_ = false;
        auto notDue = std::stable_partition(entries_.begin(), entries_.end(),
                                            [&](const entry& e) { return e.deadline <= now; });
        due.assign(entries_.begin(), notDue);
        entries_.erase(entries_.begin(), notDue);
    }
    for (const entry& change : due) change.bistate->setValue(change.value, /*immediate*/ true);
}

void gpendingChangeList::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (timer_.joinable()) timer_.join();
}

bool gpendingChangeList::anyDue(clock::time_point now) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const entry& e) { return e.deadline <= now; });
}

// Posting happens with the lock released and the job mark set, so only one applyDue job waits at a
// time; with changes waiting but none due, the thread wakes every period, so a deadline 100 ms
// ahead is seen due between 100 and about 120 ms.
void gpendingChangeList::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (entries_.empty()) {
            wake_.wait(lock, [this] { return stopping_ || !entries_.empty(); });
        } else if (!jobPosted_ && anyDue(now())) {
            jobPosted_ = true;
            lock.unlock();
            post_([this] { applyDue(now()); });
            lock.lock();
        } else {
            wake_.wait_for(lock, period);
        }
    }
}

}  // namespace korval

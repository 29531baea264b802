// gpendingChangeList: the bistate changes waiting out their register's response
// time, and the timer that applies them once their deadline has passed. A change
// that reverts before its deadline is replaced and never becomes visible.
//
// DESIGN
// Threads: the processing queue offers and cancels changes (gbistateSupplement::
// setValue) and runs applyDue; the timer thread, started with the first offer, only
// watches the deadlines. One mutex guards the entries, the job-posted mark and the
// stop flag; nothing else is done under it. Every period while changes wait, the
// timer looks for a deadline that has passed and then posts one applyDue job to the
// processing queue (never a second before that one has run), so pending changes
// are applied in order with every other change of register state. applyDue takes
// the due entries under the lock, releases it, and applies each with immediate set.
// stop() (also run by the destructor) sets the flag, wakes the timer and joins it;
// a job already posted holds this list, so the processing queue is drained before
// the station goes away. The station clears the list before it deletes its
// registers, and a supplement that goes away cancels its entry.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korval {

class gbistateSupplement;

class gpendingChangeList {
public:
    using clock = std::chrono::steady_clock;
    using poster = std::function<void(std::function<void()>)>;

    // How often the timer looks at the deadlines while changes wait: a change is
    // applied at most this long after its deadline, never before.
    static constexpr std::chrono::milliseconds period{20};

    explicit gpendingChangeList(poster post);
    gpendingChangeList(const gpendingChangeList&) = delete;
    gpendingChangeList& operator=(const gpendingChangeList&) = delete;
    ~gpendingChangeList();

    // A new value for a bistate with a response time. No change waiting: the value
    // waits when it is a transition. A change waiting with another value: the value
    // replaces it and its deadline starts again.
    void offer(gbistateSupplement& bistate, bool value, bool isTransition, std::chrono::milliseconds delay);
    void cancel(const gbistateSupplement& bistate);
    void clear();
    // Applies every change whose deadline is not after now.
    void applyDue(clock::time_point now);
    void stop();

    // The time deadlines are measured on; tests replace it.
    clock::time_point now() const { return now_(); }
    void setClock(std::function<clock::time_point()> now) { now_ = std::move(now); }

private:
    struct entry {
        gbistateSupplement* bistate;
        bool value;
        clock::time_point deadline;
    };

    void run();
    bool anyDue(clock::time_point now) const;  // under the lock

    poster post_;
    std::function<clock::time_point()> now_ = [] { return clock::now(); };
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<entry> entries_;
    bool jobPosted_ = false;
    bool stopping_ = false;
    std::thread timer_;
};

}  // namespace korval

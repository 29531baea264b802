// gsignOffTimer: the thread that signs a local user off when the sign-on period
// has run out.
//
// Design: one thread, started with the timer and joined when it is destroyed. It
// sleeps on its own lock until the deadline armed last (no polling: a new arm or
// disarm wakes it to look again), clears the deadline, releases its lock and calls
// the action. The action therefore runs without the timer's lock and may take the
// security lock, while the security code arms and disarms with the security lock
// held: the order is security lock, then the timer's. The action must check that
// the deadline it answers is still the one in force (it may have been re-armed
// meanwhile).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace korval {

class gsignOffTimer {
public:
    using clock = std::chrono::steady_clock;

    explicit gsignOffTimer(std::function<void()> action);
    ~gsignOffTimer();
    gsignOffTimer(const gsignOffTimer&) = delete;
    gsignOffTimer& operator=(const gsignOffTimer&) = delete;

    void arm(clock::time_point deadline);
    void disarm();

private:
    void run();

    std::function<void()> action_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::optional<clock::time_point> deadline_;  // under lock_
    bool stopping_ = false;                      // under lock_
    std::thread thread_;                         // last: started once the rest exists
};

}  // namespace korval

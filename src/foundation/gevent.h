// gevent: a manual-reset event, signalled or not, that threads can wait on with an
// optional limit measured on the steady clock.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace korval {

class gevent {
public:
    void set();
    void reset();
    bool isSet() const;
    void wait() const;
    // False when the limit passed with the event still reset.
    bool waitFor(std::chrono::milliseconds limit) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool signalled_ = false;
};

}  // namespace korval

// gthreadSynchCounter: a counter shared between threads whose event is signalled
// exactly while the count is 0, so a thread can wait for the count to drop to zero
// (a poster waiting for the user-interface thread to finish its request, say).
#pragma once

#include <cstdint>
#include <mutex>

#include "foundation/gevent.h"

namespace korval {

class gthreadSynchCounter {
public:
    gthreadSynchCounter() { zero_.set(); }

    void set(int32_t count);
    int32_t get() const;
    int32_t operator++(int);  // returns the count before the change
    int32_t operator--(int);  // throws at 0, leaving the count unchanged
    const gevent& zeroEvent() const { return zero_; }

private:
    void publish();  // called with mutex_ held

    mutable std::mutex mutex_;
    int32_t count_ = 0;
    gevent zero_;
};

}  // namespace korval

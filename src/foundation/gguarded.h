// gguarded: data that threads share, kept behind its mutex so that the only way in
// is withLocked, which holds the lock for the whole use.
#pragma once

#include <mutex>
#include <utility>

namespace korval {

template <class T>
class gguarded {
public:
    template <class... Args>
    explicit gguarded(Args&&... args) : value_(std::forward<Args>(args)...) {}

    template <class Use>
    auto withLocked(Use&& use) {
        std::lock_guard lock(mutex_);
        return use(value_);
    }

private:
    std::mutex mutex_;
    T value_;
};

}  // namespace korval

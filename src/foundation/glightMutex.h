// glightMutex: a mutex of four bytes for objects that exist by the thousand (every
// register holds two) and are rarely contended. Same use as std::mutex: lock,
// unlock, try_lock, with std::lock_guard. Waiters sleep in the kernel.
#pragma once

#include <atomic>
#include <cstdint>

namespace korval {

class glightMutex {
public:
    glightMutex() = default;
    glightMutex(const glightMutex&) = delete;
    glightMutex& operator=(const glightMutex&) = delete;

    void lock() {
        uint32_t state = unlocked;
        if (state_.compare_exchange_strong(state, locked, std::memory_order_acquire)) return;
        // Contended: mark that someone waits, and sleep until an unlock wakes us.
        if (state != contended) state = state_.exchange(contended, std::memory_order_acquire);
        while (state != unlocked) {
            state_.wait(contended, std::memory_order_relaxed);
            state = state_.exchange(contended, std::memory_order_acquire);
        }
    }

    bool try_lock() {
        uint32_t state = unlocked;
        return state_.compare_exchange_strong(state, locked, std::memory_order_acquire);
    }

    void unlock() {
        if (state_.exchange(unlocked, std::memory_order_release) == contended) state_.notify_one();
    }

private:
    static constexpr uint32_t unlocked = 0, locked = 1, contended = 2;
    std::atomic<uint32_t> state_{unlocked};
};

}  // namespace korval

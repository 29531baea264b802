// gpendingAnswer: the answer a program's thread waits for while the operator is
// asked on the user-interface thread; the first answer given counts.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace korval {

class gpendingAnswer {
public:
    // From the user-interface thread (or any): later answers are ignored.
    void give(int32_t answer) {
        {
            std::lock_guard lock(mutex_);
            if (answer_) return;
            answer_ = answer;
        }
        given_.notify_all();
    }
    // From the waiting thread: the answer, or nothing once giveUp (asked every
    // pollPeriod) holds before it came.
    std::optional<int32_t> wait(const std::function<bool()>& giveUp) {
        std::unique_lock lock(mutex_);
        while (!given_.wait_for(lock, pollPeriod, [this] { return answer_.has_value(); })) {
            if (giveUp()) return std::nullopt;
        }
        return answer_;
    }

private:
    static constexpr std::chrono::milliseconds pollPeriod{50};
    std::mutex mutex_;
    std::condition_variable given_;
    std::optional<int32_t> answer_;
};

}  // namespace korval

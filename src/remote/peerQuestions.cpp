// The questions waiting for one peer's answers.
#include "remote/peerQuestions.h"

#include <chrono>

namespace korval {

std::optional<gquestionAnswer> gpeerQuestions::ask(uint32_t requestId, uint8_t code, const std::function<bool()>& send,
                                                   const std::function<bool()>& giveUp) {
    {
        std::lock_guard guard(lock_);
        // The slot is registered before send runs, so an answer the reader takes right after the
        // question leaves finds it. A repeated identifier or an already released set returns
        // nothing, and send is not called.
        if (released_ || !waiting_.try_emplace(requestId, question{code, {}}).second) return std::nullopt;
    }
    const bool sent = send();
    std::unique_lock guard(lock_);
    const auto slot = waiting_.find(requestId);
    // The wait wakes on answer or release, and otherwise every 100 ms to poll giveUp. When send
    // failed, the loop is skipped and the still empty slot yields nothing.
    while (sent && !released_ && !slot->second.answer && !giveUp()) {
        answered_.wait_for(guard, std::chrono::milliseconds(100));
    }
    std::optional<gquestionAnswer> result = std::move(slot->second.answer);
    // The slot is erased in every outcome, so the identifier can be asked again. A late answer
    // then finds no slot.
    waiting_.erase(slot);
    return result;
}

bool gpeerQuestions::answer(const gquestionAnswer& answer) {
    std::lock_guard guard(lock_);
    const auto slot = waiting_.find(answer.requestId);
    // A second answer to one question, or an answer under another code, is refused and leaves the
    // first answer in place.
    if (slot == waiting_.end() || slot->second.code != answer.code || slot->second.answer) return false;
    slot->second.answer = answer;
    answered_.notify_all();
    return true;
}

void gpeerQuestions::release() {
    std::lock_guard guard(lock_);
    released_ = true;
    answered_.notify_all();
}

}  // namespace korval

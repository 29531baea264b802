// gpeerQuestions: the questions that remote commands' programs asked one peer and
// that wait for its answer. The program's thread asks and waits; the connection's
// reader hands each answer over; the connection's end releases every waiter.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "remote/peerMessages.h"

namespace korval {

class gpeerQuestions {
public:
    // Sends the question of that code (send: false when it could not go) and waits
    // for the answer of the same code under that request identifier. Nothing when the question did not go, another
    // question of the same identifier waits already, the connection ended, or
    // giveUp (asked a few times a second) said so: the program then takes it as
    // declined.
    std::optional<gquestionAnswer> ask(uint32_t requestId, uint8_t code, const std::function<bool()>& send,
                                       const std::function<bool()>& giveUp);
    // An answer from the peer; false when no question of its identifier and code waits.
    bool answer(const gquestionAnswer& answer);
    // The connection ended: every waiter is released, later questions are declined.
    void release();

private:
    std::mutex lock_;
    std::condition_variable answered_;
    bool released_ = false;
    struct question {
        uint8_t code = 0;
        std::optional<gquestionAnswer> answer;
    };
    std::map<uint32_t, question> waiting_;
};

}  // namespace korval

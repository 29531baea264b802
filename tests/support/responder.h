// Test support: the equipment on the far end of a pseudo-terminal, a thread that
// answers each request as the test says and records when it came.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "support/pseudoTerminal.h"
#include "support/watchedEvents.h"

namespace korval::test {

// The equipment: reads requests ending in CR and answers each with what reply
// gives for it and its number (empty: silence). Records when each one arrived.
class responder {
public:
    using replies = std::function<std::string(const std::string& request, size_t number)>;
    struct arrival {
        std::string request;
        std::chrono::steady_clock::time_point at;
        std::chrono::steady_clock::time_point answeredAt;
    };

    responder(pseudoTerminal& line, replies reply);
    ~responder();
    watched<arrival> requests;

private:
    void serve();

    pseudoTerminal& line_;
    replies reply_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace korval::test

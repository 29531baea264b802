// Test support: the responder's thread.
#include "support/responder.h"

namespace korval::test {

responder::responder(pseudoTerminal& line, replies reply)
    : line_(line), reply_(std::move(reply)), thread_([this] { serve(); }) {}

responder::~responder() {
    stop_ = true;
    thread_.join();
}

void responder::serve() {
    std::string pending;
    size_t number = 0;
    while (!stop_) {
        std::string got = line_.receive(1, std::chrono::milliseconds(10));
        if (got.empty()) continue;
        pending += got;
        if (got != "\r") continue;
        arrival seen{pending, std::chrono::steady_clock::now(), {}};
        std::string answer = reply_(pending, number++);
        // Recorded before the reply leaves, so a request is known before its answer.
        seen.answeredAt = std::chrono::steady_clock::now();
        requests.add(seen);
        if (!answer.empty()) line_.send(answer);
        pending.clear();
    }
}

}  // namespace korval::test

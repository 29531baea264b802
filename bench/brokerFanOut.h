// The broker side of the fan-out comparison: Debian's mosquitto started on a free
// loopback port (tests/support/mosquittoBroker.h), 10 subscribers and one
// publisher with libmosquitto, the publisher sending 40-byte messages as fast as
// the subscribers take them. Without the broker the comparison is skipped, and
// says so.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <mosquitto.h>

#include "support/mosquittoBroker.h"

namespace korval::bench {

// What the broker delivered, or why it was not measured.
struct brokerRate {
    std::optional<double> deliveriesPerSecond;
    std::string skipped;
};

namespace broker {

constexpr int subscribers = 10;
constexpr int messageBytes = 40;
// Messages the publisher may have sent ahead of the slowest subscriber: enough to
// keep every connection busy, few enough that nothing piles up in memory.
constexpr uint64_t window = 10000;
const char* const topic = "korval/bench";

// A subscriber counts what it receives and keeps the highest sequence number seen,
// which paces the publisher (a message the broker dropped never stalls it).
struct subscriber {
    mosquitto* client = nullptr;
    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> highest{0};
    std::atomic<bool> subscribed{false};
};

inline void onMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* one = static_cast<subscriber*>(self);
    uint64_t sequence = 0;
    if (message->payloadlen >= int(sizeof sequence)) std::memcpy(&sequence, message->payload, sizeof sequence);
    one->received.fetch_add(1, std::memory_order_relaxed);
    if (sequence > one->highest.load(std::memory_order_relaxed)) one->highest.store(sequence, std::memory_order_release);
}

inline void onSubscribe(mosquitto*, void* self, int, int, const int*) {
    static_cast<subscriber*>(self)->subscribed = true;
}

inline uint64_t slowest(const std::vector<std::unique_ptr<subscriber>>& all) {
    uint64_t lowest = UINT64_MAX;
    for (const auto& one : all) lowest = std::min(lowest, one->highest.load(std::memory_order_acquire));
    return lowest;
}

inline uint64_t delivered(const std::vector<std::unique_ptr<subscriber>>& all) {
    uint64_t total = 0;
    for (const auto& one : all) total += one->received.load(std::memory_order_relaxed);
    return total;
}

}  // namespace broker

// Deliveries per second to 10 subscribers over duration, from the first delivery on.
inline brokerRate measureBrokerFanOut(std::chrono::duration<double> duration) {
    if (!std::filesystem::exists(test::brokerProgram)) {
        return {std::nullopt, std::string(test::brokerProgram) + " is not installed"};
    }
    test::runningBroker running;
    if (!running.ready()) return {std::nullopt, "the broker did not start"};

    mosquitto_lib_init();
    std::vector<std::unique_ptr<broker::subscriber>> all;
    bool connected = true;
    for (int i = 0; i < broker::subscribers; ++i) {
        auto one = std::make_unique<broker::subscriber>();
        one->client = mosquitto_new(nullptr, true, one.get());
        mosquitto_message_callback_set(one->client, broker::onMessage);
        mosquitto_subscribe_callback_set(one->client, broker::onSubscribe);
        connected = connected && mosquitto_connect(one->client, "127.0.0.1", running.port(), 60) == MOSQ_ERR_SUCCESS &&
                    mosquitto_subscribe(one->client, nullptr, broker::topic, 0) == MOSQ_ERR_SUCCESS &&
                    mosquitto_loop_start(one->client) == MOSQ_ERR_SUCCESS;
        all.push_back(std::move(one));
    }
    mosquitto* publisher = mosquitto_new(nullptr, true, nullptr);
    connected = connected && mosquitto_connect(publisher, "127.0.0.1", running.port(), 60) == MOSQ_ERR_SUCCESS &&
                mosquitto_loop_start(publisher) == MOSQ_ERR_SUCCESS;
    const auto subscribedBy = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (const auto& one : all) {
        while (connected && !one->subscribed && std::chrono::steady_clock::now() < subscribedBy) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        connected = connected && one->subscribed;
    }

    brokerRate rate{std::nullopt, "the broker did not take the clients"};
    if (connected) {
        uint8_t payload[broker::messageBytes] = {};
        uint64_t sequence = 0;
        uint64_t countedFrom = 0;
        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::chrono::steady_clock::time_point start, end;
        bool started = false;
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            if (!started && now >= giveUpAt) break;
            if (!started && broker::delivered(all) > 0) {
                started = true;
                start = now;
                end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(duration);
                countedFrom = broker::delivered(all);
            }
            if (started && now >= end) break;
            if (sequence - broker::slowest(all) >= broker::window) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                continue;
            }
            ++sequence;
            std::memcpy(payload, &sequence, sizeof sequence);
            mosquitto_publish(publisher, nullptr, broker::topic, broker::messageBytes, payload, 0, false);
        }
        if (started) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            rate = {double(broker::delivered(all) - countedFrom) / seconds, {}};
        } else {
            rate.skipped = "the broker delivered nothing";
        }
    }
    for (const auto& one : all) {
        mosquitto_disconnect(one->client);
        mosquitto_loop_stop(one->client, true);
        mosquitto_destroy(one->client);
    }
    mosquitto_disconnect(publisher);
    mosquitto_loop_stop(publisher, true);
    mosquitto_destroy(publisher);
    mosquitto_lib_cleanup();
    return rate;
}


}  // namespace korval::bench

// gpingScheduler: the thread that checks the hosts of a station's PING sources.
//
// Design: one thread for all the PING sources of the station. It sleeps until the
// next source is due, then sends that source's echo requests (up to RETRIES, one
// at a time, each waiting up to TIMEOUT) and posts the outcome as a job on the
// processing queue (the station's registerObserver().post), where the register
// changes. Sources are checked one after another, so a silent host delays the
// others by its retries × timeout. stop() ends a wait or an echo request within
// a tenth of a second and joins; jobs already posted still run on the queue.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "net/icmpEcho.h"

namespace korval {

class gregisterContext;
class gpingSource;

class gpingScheduler {
public:
    using pinger = std::function<gpingResult(const gipv4Address&, uint32_t timeoutMs, const std::atomic<bool>* cancel)>;

    // The PING sources of station's registers, as loaded; the echo requests go
    // through ping (pingHost unless a test gives its own).
    explicit gpingScheduler(gregisterContext& station, pinger ping = nullptr);
    gpingScheduler(const gpingScheduler&) = delete;
    gpingScheduler& operator=(const gpingScheduler&) = delete;
    ~gpingScheduler();

    // Checks every source at once, then each at its INTERVAL. Nothing to do
    // without PING sources: no thread is started.
    void start();
    void stop();

    size_t sourceCount() const { return due_.size(); }

private:
    using clock = std::chrono::steady_clock;
    struct dueCheck {
        gpingSource* source;
        clock::time_point at;
    };

    void run();
    dueCheck& nextDue();
    // Empty when stop() cut the check short.
    std::optional<gpingResult> check(const gpingSource& source);

    gregisterContext& station_;
    pinger ping_;
    std::vector<dueCheck> due_;  // only the scheduler's thread touches it while running
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;              // under lock_
    std::atomic<bool> cancel_{false};    // the same stop, seen inside an echo request
    std::thread thread_;
};

}  // namespace korval

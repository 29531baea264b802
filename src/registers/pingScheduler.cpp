// gpingScheduler: finding the PING sources, the checking thread, and its stop.
#include "registers/pingScheduler.h"

#include <algorithm>
#include <optional>

#include "net/pingHost.h"
#include "registers/pingSource.h"
#include "registers/register.h"
#include "registers/registerContext.h"
#include "registers/registerSupplement.h"

namespace korval {

// An empty pinger falls back to pingHost, so ping_ is always callable when run() uses it.
gpingScheduler::gpingScheduler(gregisterContext& station, pinger ping)
    : station_(station), ping_(ping ? std::move(ping) : pinger(pingHost)) {
    // Only registers whose supplement holds a source that is a gpingSource are collected. Their
    // due times start at the clock's epoch, and start() resets them.
    station.registers().forEach([this](gregister& r) {
        gregisterSupplement* supplement = r.supplement();
        if (auto* source = supplement ? dynamic_cast<gpingSource*>(supplement->source()) : nullptr) {
            due_.push_back({source, clock::time_point{}});
        }
    });
}

gpingScheduler::~gpingScheduler() { stop(); }

void gpingScheduler::start() {
    // run() needs at least one entry, because nextDue dereferences what min_element returns. A
    // second start while the thread is joinable does nothing.
    if (due_.empty() || thread_.joinable()) return;
    const clock::time_point now = clock::now();
    // Every source is due at once, so the first pass checks them one after another right away.
    for (dueCheck& entry : due_) entry.at = now;
    {
        std::lock_guard guard(lock_);
        stopping_ = false;
    }
    // cancel_ is cleared before the thread starts, so an earlier stop() cannot cut the first echo
    // request short.
    cancel_ = false;
    thread_ = std::thread([this] { run(); });
}

// stopping_ ends the condition wait in run(), and cancel_ is seen inside the pinger and by
// check(). Calling it twice, or with no thread, only sets the flags.
void gpingScheduler::stop() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    cancel_ = true;
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

gpingScheduler::dueCheck& gpingScheduler::nextDue() {
    return *std::min_element(due_.begin(), due_.end(),
                             [](const dueCheck& a, const dueCheck& b) { return a.at < b.at; });
}

void gpingScheduler::run() {
    for (;;) {
        // min_element returns the first of equal times, so sources due together are checked in
        // due_ order.
        dueCheck& next = nextDue();
        {
            std::unique_lock guard(lock_);
            // wait_until returns the predicate, which is true only after stop(). A timeout with
            // stopping_ still false means the source is due. The lock is released before the
            // check, so stop() can take it.
            if (wake_.wait_until(guard, next.at, [this] { return stopping_; })) return;
        }
        // The interval counts from the check's start: a 3 s check with INTERVAL 10000 is next due
        // 7 s after it ends. A check longer than the interval leaves the source due again at once.
        const clock::time_point started = clock::now();
        std::optional<gpingResult> result = check(*next.source);
        if (!result) return;
        gpingSource* source = next.source;
        // The outcome is applied on the processing queue, not on this thread; the lambda carries
        // the source pointer and a copy of the result.
        station_.registerObserver().post([source, outcome = *result] { source->checked(outcome); });
        next.at = started + std::chrono::milliseconds(source->intervalMs());
    }
}

std::optional<gpingResult> gpingScheduler::check(const gpingSource& source) {
    gpingResult result = gpingResult::noAnswer;
    // A silent host costs up to retries × timeout, e.g. 3 × 1000 ms. Only answered or cannotCheck
    // ends the attempts early, and the last attempt's result is returned.
    for (uint32_t attempt = 0; attempt < source.retries(); ++attempt) {
        result = ping_(source.address(), source.timeoutMs(), &cancel_);
        if (cancel_) return std::nullopt;
        if (result == gpingResult::answered || result == gpingResult::cannotCheck) break;
    }
    return result;
}

}  // namespace korval

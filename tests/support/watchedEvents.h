// Test support for threads that report while the test waits: records kept under a
// lock with a wait for a condition on them, and an event sink built on them that
// port threads, the processing queue and the test may use at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/eventSink.h"

namespace korval::test {

inline constexpr std::chrono::seconds generous{5};

// Whatever it records, under a lock, with a wait for a condition on it.
template <class Record>
class watched {
public:
    void add(Record record) {
        {
            std::lock_guard lock(mutex_);
            records_.push_back(std::move(record));
        }
        changed_.notify_all();
    }
    // True when the records satisfied until within the generous limit.
    template <class Until>
    bool waitFor(Until&& until) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, generous, [&] { return until(records_); });
    }
    bool waitForCount(size_t count) {
        return waitFor([count](const std::vector<Record>& r) { return r.size() >= count; });
    }
    void clear() {
        std::lock_guard lock(mutex_);
        records_.clear();
    }
    std::vector<Record> snapshot() {
        std::lock_guard lock(mutex_);
        return records_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Record> records_;
};

struct loggedLine {
    geventKind kind;
    std::string text;
    bool operator==(const loggedLine&) const = default;
};

inline void PrintTo(const loggedLine& line, std::ostream* out) {
    *out << static_cast<int>(line.kind) << " \"" << line.text << "\"";
}

class watchedEventSink final : public geventSink {
public:
    void logEvent(geventKind kind, std::string_view text) override { lines.add({kind, std::string(text)}); }
    bool waitForText(const std::string& text) {
        return lines.waitFor([&](const std::vector<loggedLine>& all) {
            for (const loggedLine& line : all) {
                if (line.text == text) return true;
            }
            return false;
        });
    }
    watched<loggedLine> lines;
};

}  // namespace korval::test

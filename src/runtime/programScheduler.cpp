// gprogramScheduler: one thread waking at each minute of the local clock and at
// each interval program's next period.
#include "runtime/programScheduler.h"

#include <algorithm>
#include <ctime>

#include "scl/program.h"
#include "station/station.h"

namespace korval {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using std::chrono::system_clock;

// The local minute now, as minutes since the epoch of the local calendar day
// numbering; tm receives the local time.
long localMinute(std::tm& local) {
    const std::time_t now = system_clock::to_time_t(system_clock::now());
    localtime_r(&now, &local);
    return (long(local.tm_year) * 366 + local.tm_yday) * 1440 + local.tm_hour * 60 + local.tm_min;
}

// Until just after the next minute of the wall clock.
milliseconds untilNextMinute() {
    const auto sinceEpoch = std::chrono::duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    return milliseconds(60000 - sinceEpoch.count() % 60000 + 5);
}

}  // namespace

gprogramScheduler::gprogramScheduler(gstation& station, starter start) : station_(station), start_(std::move(start)) {}

gprogramScheduler::~gprogramScheduler() { stop(); }

void gprogramScheduler::start() {
    if (thread_.joinable()) return;
    scheduled_.clear();
    intervals_.clear();
    const auto now = steady_clock::now();
    station_.programs().forEach([&](gprogram& program) {
        if (!program.isDefined()) return;
        if (!program.schedules().empty()) scheduled_.push_back(&program);
        if (program.intervalSeconds()) {
            intervals_.push_back({&program, now + std::chrono::seconds(program.intervalSeconds())});
        }
    });
    if (scheduled_.empty() && intervals_.empty()) return;
    stopping_.reset();
    thread_ = std::thread([this] { run(); });
}

void gprogramScheduler::stop() {
    if (!thread_.joinable()) return;
    stopping_.set();
    thread_.join();
}

// A time of day counts from the minute after the start: a station started at 07:30
// does not run its 07:30 programs.
void gprogramScheduler::run() {
    std::tm local{};
    long lastMinute = localMinute(local);
    for (;;) {
        auto wait = untilNextMinute();
        const auto now = steady_clock::now();
        for (const intervalProgram& timed : intervals_) {
            wait = std::min(wait, std::chrono::duration_cast<milliseconds>(timed.next - now) + milliseconds(1));
        }
        if (stopping_.waitFor(std::max(wait, milliseconds(0)))) return;
        const auto woke = steady_clock::now();
        for (intervalProgram& timed : intervals_) {
            if (timed.next > woke) continue;
            start_(*timed.program);
            const auto period = std::chrono::seconds(timed.program->intervalSeconds());
            timed.next = std::max(timed.next + period, woke + milliseconds(1));
        }
        const long minute = localMinute(local);
        if (minute == lastMinute) continue;
        lastMinute = minute;
        for (const gprogram* program : scheduled_) {
            for (const gprogramSchedule& schedule : program->schedules()) {
                if (schedule.isDue(local.tm_wday, local.tm_hour, local.tm_min)) {
                    start_(*program);
                    break;
                }
            }
        }
    }
}

}  // namespace korval

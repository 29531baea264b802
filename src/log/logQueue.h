// plogQueue: the lines recorded and not yet written, between the threads that
// record events and the log's writer thread: the file bytes, the printer lines,
// the timestamp of the current second, the printer's timing, and the writer's
// wake-up. Every member function takes the queue's own lock and nothing else.
#pragma once

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "log/loggedEvent.h"
#include "log/timestampFormat.h"

namespace korval {

enum class gforward { no, yes };
// What recording one line leaves the recording thread to do.
enum class gqueueLoad { normal, overBound };

class plogQueue {
public:
    using clock = std::chrono::steady_clock;

    // Past this many queued file bytes the recording thread is told to write them
    // itself (overBound), so a stalled writer costs time, not memory.
    static constexpr size_t bound = 1 << 20;
    // Woken from sleep, the writer gathers lines for this long, or until this many
    // bytes are queued, before it writes: one wake-up and one write carry many lines.
    static constexpr std::chrono::milliseconds gatherTime{2};
    static constexpr size_t batchBytes = bound / 4;

    void setFormat(const gtimestampFormat& format);
    void setZone(gtimeZone zone);
    // The system's seconds in universal time; tests set their own before recording.
    void setClock(std::function<std::time_t()> clock);

    // A local event now: its file line, and its printer line when the printer is to
    // print it. line, when not null, receives the line text (timestamp - text);
    // time receives the event's time.
    gqueueLoad recordLocal(int32_t type, std::string_view text, gforward forward, std::string* line,
                           geventTime& time);
    // An event received from another station: its file line only.
    gqueueLoad recordReceived(const gloggedEvent& event, std::string_view station, std::string* line);

    // Hands the queued file bytes and printer lines to the writer, leaving the
    // queue with the buffers it is given (emptied) so that no memory is reallocated.
    void take(std::string& bytes, std::vector<std::string>& lines);

    // The writer sleeps here until there is work (then gathers more), a dummy line
    // is due (it is then queued), or stop() was called; true when stopping.
    bool waitForWork();
    void stop();

    // Printer lines are queued from readyAt on; dummy lines every interval when
    // interval is not zero.
    void printerOpened(clock::time_point readyAt, std::chrono::milliseconds interval);

private:
    std::string_view timestampNow(geventTime& time);
    gqueueLoad recorded(std::unique_lock<std::mutex>& lock);
    void queueDummyLine(clock::time_point now);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string fileBytes_;
    std::vector<std::string> printerLines_;
    gtimestampFormat format_;
    gtimeZone zone_ = gtimeZone::local;
    std::function<std::time_t()> clock_ = [] { return std::time(nullptr); };
    // The timestamp of the second last recorded: most events share their second.
    std::time_t cachedSeconds_ = -1;
    geventTime cachedTime_;
    std::string cachedText_;
    bool printerOpen_ = false;
    clock::time_point printerReadyAt_ = clock::time_point::max();
    std::chrono::milliseconds dummyInterval_{0};
    clock::time_point nextDummy_ = clock::time_point::max();
    void gather(std::unique_lock<std::mutex>& lock);

    bool writerWaiting_ = false;
    bool writerGathering_ = false;
    bool stopping_ = false;
};

}  // namespace korval

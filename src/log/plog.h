// plog: the event log. Every event becomes one line of the log file ("R 03/15/2025
// 14:02:03 - text"), kept within its size by trimming its oldest lines, printed on
// the log printer when it is an alarm event, shown in the log window and forwarded
// to the remote computers.
//
// DESIGN
// Threads. Any thread records events (write, logEvent, writeReceived): it formats
// the line into the queue (plogQueue) and returns without touching the disk. One
// writer thread per log takes what is queued, appends it to the file under the
// size rule, prints the printer lines and the dummy timestamp lines. open, change,
// close, adjustSize, setMaxSize and flush write what is queued on their caller's
// thread first, and so does a recording thread that finds the queue over its bound.
// Locks. The output lock guards the file, its limit and warned mark, and the
// printer: all that reaches the disk or the printer's line, so one thread at a time
// writes, trims or prints. The queue lock (inside plogQueue) guards the queued
// bytes and lines, the timestamp cache and the writer's wake-up; recording takes
// only that lock, so it never waits for the disk or the printer. Order: output
// lock, then queue lock. Neither is held while the window is told or events are
// forwarded to remote computers (which take the connection list lock and each
// connection's write lock).
// Order. Lines reach the file and the printer in the order their recording took
// the queue lock: a batch is taken from the queue and written under the output
// lock, so batches cannot overtake each other.
// The file. An open log holds an advisory lock on its file (plogFile) until it
// closes it, so one log in any process writes a file at a time; a second is
// refused with the holder's process id.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/gguarded.h"
#include "log/logFile.h"
#include "log/logOutlets.h"
#include "log/logPrinter.h"
#include "log/logQueue.h"
#include "platform/eventSink.h"

namespace korval {

class goperatorInterface;
struct glogSettings;

class plog final : public geventSink {
public:
    explicit plog(goperatorInterface& ui);
    ~plog() override;  // writes what is queued, stops the writer, closes the file
    plog(const plog&) = delete;
    plog& operator=(const plog&) = delete;

    // Opens (creating it when absent) for appending; throws "file not NULL in
    // plog::open()" when a file is open. Stays closed, saying why, when the file
    // cannot be opened or another log holds it.
    glogOpening open(const std::string& path);
    // Opens path first; on success switches to it and closes the old file, on
    // failure keeps the old one. Path naming the open file keeps it. Throws "file
    // NULL in plog::change()" with none open.
    glogOpening change(const std::string& path);
    void close();
    // Why the printer could not be opened.
    const std::string& lastError() const { return lastError_; }

    // The limit in bytes, 0 for none; clears the warned mark and applies the size rule.
    void setMaxSize(uint64_t bytes);
    void setSizeWarning(bool on);
    // The size rule now; throws "file NULL in plog::adjustSize()" with none open.
    void adjustSize();
    // The size, the warning and the time zone of the settings.
    void applySettings(const glogSettings& settings);
    void setTimeZone(gtimeZone zone);
    void setTimestampFormat(const gtimestampFormat& format);
    void setClock(std::function<std::time_t()> utcSeconds);

    // Opens the printer; when it cannot be opened shows "Impossible d'ourir ^1 comme
    // port série pour le journal." and printing stays off.
    bool openPrinter(const glogPrinterSettings& settings);
    // Not owned; null for none. Set before events flow or at any time after.
    void setWindow(glogWindow* window) { window_ = window; }
    void setForwarder(geventForwarder* forwarder) { forwarder_ = forwarder; }

    void write(std::string_view text, int32_t type, gorigin origin, gforward forward);
    // An event record received from the station named station.
    void writeReceived(const gloggedEvent& event, std::string_view station);
    // The station's events: local, forwarded unless their mode is file only; those
    // not shown are marked relayed and kept out of the window.
    void logEvent(geventKind kind, std::string_view text) override;
    void logEvent(geventKind kind, std::string_view text, glogMode mode) override;

    // Writes what is queued to the file and the printer before returning.
    void flush();

private:
    struct outputState {
        plogFile file;
        uint64_t maxSize = 0;
        bool sizeWarning = false;
        bool warned = false;
        std::unique_ptr<plogPrinter> printer;
        std::string bytes;  // a batch taken from the queue, its buffer kept between batches
        std::vector<std::string> lines;
        std::future<void> warning;  // the warning on screen, if any
    };

    void runWriter();
    void writeQueued(outputState& out);
    void appendWithSizeRule(outputState& out, std::string_view bytes);
    void applySizeRule(outputState& out);
    void showSizeWarning(outputState& out);
    void afterRecording(gqueueLoad load);
    // The window, when it takes lines of that origin.
    glogWindow* windowFor(gorigin origin) const;

    goperatorInterface& ui_;
    std::string lastError_;
    plogQueue queue_;
    gguarded<outputState> output_;
    std::atomic<glogWindow*> window_{nullptr};
    std::atomic<geventForwarder*> forwarder_{nullptr};
    std::thread writer_;
};

}  // namespace korval

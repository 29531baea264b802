// plog: recording into the queue, the writer thread, the file operations and the
// size rule.
#include "log/plog.h"

#include "foundation/messageText.h"
#include "log/logSettings.h"
#include "platform/operatorInterface.h"

namespace korval {

namespace {

// Message 59046.
constexpr std::string_view nearlyFullMessage = "Le fichier de journal est presque plein.";
// Message 59049.
constexpr std::string_view printerFailedMessage = "Impossible d'ourir ^1 comme port série pour le journal.";
// The warning comes when the file is within this many bytes of its limit.
constexpr uint64_t warningMargin = 512;

}  // namespace

plog::plog(goperatorInterface& ui) : ui_(ui) {
    // The format is set before the writer thread starts, so the first line already uses it.
    queue_.setFormat(gtimestampFormat::fromEnvironment());
    writer_ = std::thread([this] { runWriter(); });
}

plog::~plog() {
    // stop() comes before join() so the writer leaves waitForWork. The later writeQueued then
    // writes anything recorded after the writer's final take.
    queue_.stop();
    writer_.join();
    output_.withLocked([&](outputState& out) { writeQueued(out); });
}

void plog::runWriter() {
    for (;;) {
        bool stopping = queue_.waitForWork();
        // Queued work is written even on the stopping pass, so lines recorded before stop() reach
        // the file.
        output_.withLocked([&](outputState& out) { writeQueued(out); });
        if (stopping) return;
    }
}

// Called with the output lock held.
void plog::writeQueued(outputState& out) {
    queue_.take(out.bytes, out.lines);
    // The file bytes are written first. When no printer is set, the lines that were taken are
    // dropped.
    appendWithSizeRule(out, out.bytes);
    if (!out.printer) return;
    for (const std::string& line : out.lines) out.printer->print(line);
}

// The size rule runs after each line, as if lines were written one by one: a batch
// is cut after the line that carries the file past its limit, trimmed, continued.
void plog::appendWithSizeRule(outputState& out, std::string_view bytes) {
    if (!out.file.isOpen()) return;  // events recorded while no file is open are not kept
    while (!bytes.empty()) {
        size_t take = bytes.size();
        uint64_t length = out.file.length();
        // Example: with a limit of 1000, a file length of 990 and 25-byte lines, firstOver is 10.
        // The search finds the first newline at 24, so 25 bytes are taken and the file reaches
        // 1015. The size rule then trims it before the rest is written. With no newline found, the
        // whole batch is taken.
        if (out.maxSize > 0 && length + take > out.maxSize) {
            // When the file is already at or over its limit, firstOver is 0 and the batch is cut
            // after its first line.
            size_t firstOver = length >= out.maxSize ? 0 : static_cast<size_t>(out.maxSize - length);
            size_t lineEnd = bytes.find('\n', firstOver);
            if (lineEnd != std::string_view::npos) take = lineEnd + 1;
        }
        out.file.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        applySizeRule(out);
    }
}

void plog::applySizeRule(outputState& out) {
    uint64_t length = out.file.length();
    if (out.maxSize == 0) return;
    if (length > out.maxSize) {
        out.warned = false;
        // Trimming to half the limit leaves room, so trims do not recur on every line. Clearing
        // warned lets the warning come again as the file refills.
        out.file.trimToNewest(out.maxSize / 2);
    } else if (out.sizeWarning && !out.warned && length + warningMargin > out.maxSize) {
        out.warned = true;
        showSizeWarning(out);
    }
}

// Shown without blocking the log; a warning still on screen is not shown twice.
void plog::showSizeWarning(outputState& out) {
    // wait_for with zero polls without blocking. A future that is absent or ready means no warning
    // is on screen.
    bool showing = out.warning.valid() && out.warning.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    if (showing) return;
    goperatorInterface& ui = ui_;
    // The old future is replaced only once it is ready, so its destructor, which waits for a
    // std::async task, does not block here.
    out.warning = std::async(std::launch::async, [&ui] {
        ui.messageBox(nearlyFullMessage, gmessageButtons::Ok, gmessageIcon::Warning);
    });
}

glogOpening plog::open(const std::string& path) {
    return output_.withLocked([&](outputState& out) {
        if (out.file.isOpen()) throw "file not NULL in plog::open()";
        // The file is not open yet, so the queued bytes are dropped while the printer lines are
        // printed.
        writeQueued(out);  // recorded while no file was open: printed, not kept
        glogOpening opening = out.file.open(path);
        // The size rule runs at once, so an existing file already over its limit is trimmed when
        // it is opened.
        if (opening) applySizeRule(out);
        return opening;
    });
}

glogOpening plog::change(const std::string& path) {
    return output_.withLocked([&](outputState& out) {
        if (!out.file.isOpen()) throw "file NULL in plog::change()";
        // Opened a second time, the file would be refused as held by this log.
        if (!out.file.holds(path)) {
            plogFile next;
            glogOpening opening = next.open(path);
            // On failure nothing has been written or swapped, so the old file and the queue are
            // untouched.
            if (!opening) return opening;
            writeQueued(out);  // what was recorded before the change belongs to the old file
            // After the swap, next holds the old file and goes out of scope at the end of this
            // block.
            out.file.swap(next);
        }
        applySizeRule(out);
        // Opened is returned even when path was already the open file.
        return glogOpening{glogOpenOutcome::opened, path, "", 0};
    });
}

void plog::close() {
    output_.withLocked([&](outputState& out) {
        writeQueued(out);
        out.file.close();
    });
}

void plog::setMaxSize(uint64_t bytes) {
    output_.withLocked([&](outputState& out) {
        // Queued lines are written under the old limit before the new one applies.
        writeQueued(out);
        out.maxSize = bytes;
        out.warned = false;
        if (out.file.isOpen()) applySizeRule(out);
    });
}

void plog::setSizeWarning(bool on) {
    output_.withLocked([&](outputState& out) { out.sizeWarning = on; });
}

void plog::adjustSize() {
    output_.withLocked([&](outputState& out) {
        if (!out.file.isOpen()) throw "file NULL in plog::adjustSize()";
        writeQueued(out);
        applySizeRule(out);
    });
}

void plog::applySettings(const glogSettings& settings) {
    // The warning flag is set before the limit, so the size rule run by setMaxSize already uses
    // it.
    setSizeWarning(settings.sizeWarning);
    setMaxSize(settings.maxSizeBytes());
    setTimeZone(settings.useGmt ? gtimeZone::universal : gtimeZone::local);
}

void plog::setTimeZone(gtimeZone zone) { queue_.setZone(zone); }

void plog::setTimestampFormat(const gtimestampFormat& format) { queue_.setFormat(format); }

void plog::setClock(std::function<std::time_t()> utcSeconds) { queue_.setClock(std::move(utcSeconds)); }

bool plog::openPrinter(const glogPrinterSettings& settings) {
    // The printer is opened without the output lock, so the writer is not held up while the port
    // opens.
    auto printer = std::make_unique<plogPrinter>(settings);
    if (!printer->open()) {
        lastError_ = printer->lastError();
        ui_.messageBox(fillMessage(printerFailedMessage, {settings.devicePath}).view(), gmessageButtons::Ok,
                       gmessageIcon::Error);
        return false;
    }
    // readyAt and the interval are read before the printer is moved into the output state.
    auto readyAt = printer->readyAt();
    auto interval = printer->dummyInterval();
    output_.withLocked([&](outputState& out) { out.printer = std::move(printer); });
    // The queue is told only after out.printer is set. Printer lines are queued only after
    // printerOpened, so when they are written a printer is there to print them.
    queue_.printerOpened(readyAt, interval);
    return true;
}

glogWindow* plog::windowFor(gorigin origin) const {
    glogWindow* window = window_.load();
    // Local lines go to any window; relayed lines go only to a window that takes every line.
    return window && (origin == gorigin::local || window->takes() == gwindowLines::everyLine) ? window : nullptr;
}

void plog::write(std::string_view text, int32_t type, gorigin origin, gforward forward) {
    glogWindow* window = windowFor(origin);
    geventForwarder* forwarder = forward == gforward::yes ? forwarder_.load() : nullptr;
    std::string line;
    gloggedEvent event;
    // The line is built only when a window exists. recordLocal fills event.time, so a forwarded
    // event carries the same time as its file line.
    afterRecording(queue_.recordLocal(type, text, forward, window ? &line : nullptr, event.time));
    // The window is told after the queue lock has been released.
    if (window) window->addLine(line, type);
    if (forwarder) {
        event.type = type;
        event.origin = origin;
        event.text = gstr(text);
        forwarder->forwardEvent(event);
    }
}

void plog::writeReceived(const gloggedEvent& event, std::string_view station) {
    glogWindow* window = windowFor(event.origin);
    std::string line;
    afterRecording(queue_.recordReceived(event, station, window ? &line : nullptr));
    if (window) window->addLine(line, event.type);
}

void plog::logEvent(geventKind kind, std::string_view text) { logEvent(kind, text, glogMode::normal); }

void plog::logEvent(geventKind kind, std::string_view text, glogMode mode) {
    // Marking the event relayed keeps it out of a window that does not take every line.
    const gorigin origin = mode == glogMode::notShown ? gorigin::relayed : gorigin::local;
    // File-only events are neither forwarded nor printed, since recordLocal queues printer lines
    // only for gforward::yes.
    write(text, static_cast<int32_t>(kind), origin, mode == glogMode::fileOnly ? gforward::no : gforward::yes);
}

void plog::afterRecording(gqueueLoad load) {
    // Over the bound, the recording thread writes the queue itself.
    if (load == gqueueLoad::overBound) flush();
}

void plog::flush() {
    output_.withLocked([&](outputState& out) { writeQueued(out); });
}

}  // namespace korval

// plogQueue: line formatting under the queue lock and the writer's wake-up.
#include "log/logQueue.h"

#include "foundation/messageText.h"

namespace korval {

namespace {

// Message 59067: a local event's line, timestamp and text.
constexpr std::string_view localEventMessage = "^1 - ^2";
// Message 59068: an event from another station, timestamp, station and text.
constexpr std::string_view receivedEventMessage = "^1 - ^2 : ^3";

bool isPrintedType(int32_t type) { return type >= 1 && type <= 4; }

}  // namespace

// Setting cachedSeconds_ to -1 marks the cached timestamp text as stale, so the next timestampNow
// formats it again with the new format instead of reusing text built with the old one.
void plogQueue::setFormat(const gtimestampFormat& format) {
    std::lock_guard lock(mutex_);
    format_ = format;
    cachedSeconds_ = -1;
}

void plogQueue::setZone(gtimeZone zone) {
    std::lock_guard lock(mutex_);
    zone_ = zone;
    // Same invalidation as setFormat: the cached text was built for the old zone and must be
    // formatted again.
    cachedSeconds_ = -1;
}

void plogQueue::setClock(std::function<std::time_t()> clock) {
    std::lock_guard lock(mutex_);
    // clock_ is read only by timestampNow, under this lock, so a recording thread never calls a
    // clock that is being replaced.
    clock_ = std::move(clock);
}

// Called only with mutex_ held, by recordLocal and queueDummyLine. The returned view points into
// cachedText_ and stays valid only until a later second rewrites it, so callers copy it before the
// lock is released. For example, ten events within one second format the timestamp once and share
// that text.
std::string_view plogQueue::timestampNow(geventTime& time) {
    std::time_t seconds = clock_();
    if (seconds != cachedSeconds_) {
        cachedTime_ = geventTime::fromUnix(seconds);
        cachedText_.clear();
        format_.append(cachedText_, cachedTime_, zone_);
        cachedSeconds_ = seconds;
    }
    time = cachedTime_;
    return cachedText_;
}

gqueueLoad plogQueue::recordLocal(int32_t type, std::string_view text, gforward forward, std::string* line,
                                  geventTime& time) {
    std::unique_lock lock(mutex_);
    fileBytes_ += colourLetter(type);
    fileBytes_ += ' ';
    // lineStart marks where the message begins, so the line given to the printer and the caller
    // leaves out the colour letter and its space.
    size_t lineStart = fileBytes_.size();
    appendMessage(fileBytes_, localEventMessage, {timestampNow(time), text});
    // lineText views fileBytes_ and is used before the newline is appended, because that append
    // may reallocate the buffer and leave the view dangling.
    std::string_view lineText(fileBytes_.data() + lineStart, fileBytes_.size() - lineStart);
    // A printer line needs an open printer, a forwarded event of a printed type, and the printer's
    // ready time to have passed. Events recorded before readyAt are not printed later; they are
    // not printed at all.
    if (printerOpen_ && forward == gforward::yes && isPrintedType(type) && clock::now() >= printerReadyAt_) {
        printerLines_.emplace_back(lineText);
    }
    if (line) line->assign(lineText);
    fileBytes_ += '\n';
    // recorded releases the lock before it wakes the writer.
    return recorded(lock);
}

gqueueLoad plogQueue::recordReceived(const gloggedEvent& event, std::string_view station, std::string* line) {
    std::string timestamp;
    std::unique_lock lock(mutex_);
    // A received event is stamped with its own time rather than the clock, so the one-second cache
    // is bypassed. The timestamp is still formatted under the lock because format_ and zone_ are
    // guarded by it.
    format_.append(timestamp, event.time, zone_);
    fileBytes_ += colourLetter(event.type);
    fileBytes_ += ' ';
    size_t lineStart = fileBytes_.size();
    appendMessage(fileBytes_, receivedEventMessage, {timestamp, station, event.text.view()});
    // This copies from lineStart to the end of the buffer: the message without its colour prefix
    // and before the newline is added.
    if (line) line->assign(fileBytes_, lineStart);
    fileBytes_ += '\n';
    return recorded(lock);
}

// Wakes the writer only when it sleeps or has gathered a batch: while it works,
// recording costs no system call.
gqueueLoad plogQueue::recorded(std::unique_lock<std::mutex>& lock) {
    // A sleeping writer is always woken. A gathering writer is woken early once 262144 bytes
    // (batchBytes) are queued. A busy writer is left alone and finds the bytes on its next
    // waitForWork loop.
    bool wake = writerWaiting_ || (writerGathering_ && fileBytes_.size() >= batchBytes);
    // Clearing writerWaiting_ here means a second recorder, arriving before the writer runs, sends
    // no extra notify.
    writerWaiting_ = false;
    // Clearing writerGathering_ is the condition gather's predicate waits for.
    if (wake) writerGathering_ = false;
    // Over 1048576 queued bytes, the caller flushes on its own thread.
    gqueueLoad load = fileBytes_.size() > bound ? gqueueLoad::overBound : gqueueLoad::normal;
    // Unlocking before notify_one lets the woken writer take the mutex without at once blocking on
    // it.
    lock.unlock();
    if (wake) wake_.notify_one();
    return load;
}

// The buffers are cleared before the lock, so the swap hands the queue empty buffers that keep
// their capacity.
void plogQueue::take(std::string& bytes, std::vector<std::string>& lines) {
    bytes.clear();
    lines.clear();
    std::lock_guard lock(mutex_);
    fileBytes_.swap(bytes);
    printerLines_.swap(lines);
}

bool plogQueue::waitForWork() {
    std::unique_lock lock(mutex_);
    // slept turns true only after a wait. Work found on the first pass is returned without
    // gathering, since it built up while the writer was busy.
    for (bool slept = false;; slept = true) {
        if (stopping_) return true;
        // Before looking for work, so that steady traffic cannot hold dummy lines back.
        clock::time_point now = clock::now();
        // A due dummy line is queued and the next one scheduled before any check for work.
        if (now >= nextDummy_) queueDummyLine(now);
        if (!fileBytes_.empty() || !printerLines_.empty()) {
            // After an idle sleep, the writer waits up to 2 ms so that a burst of lines goes out
            // in one write.
            if (slept) gather(lock);
            return false;
        }
        writerWaiting_ = true;
        // A nextDummy_ of max means no dummy lines are due, so the wait has no deadline. Spurious
        // or timed-out wakes simply loop back and check again.
        if (nextDummy_ == clock::time_point::max()) wake_.wait(lock);
        else wake_.wait_until(lock, nextDummy_);
        writerWaiting_ = false;
    }
}

void plogQueue::gather(std::unique_lock<std::mutex>& lock) {
    writerGathering_ = true;
    // The predicate ends the wait early when stop() is called or when a recorder clears
    // writerGathering_ after a full batch.
    wake_.wait_for(lock, gatherTime, [&] { return stopping_ || !writerGathering_; });
    writerGathering_ = false;
}

// The current time alone, printed (like every line) only once the printer is ready.
void plogQueue::queueDummyLine(clock::time_point now) {
    // The next dummy line is scheduled even when this one is skipped, so lines missed before
    // readyAt do not pile up.
    nextDummy_ = now + dummyInterval_;
    if (now < printerReadyAt_) return;
    geventTime time;
    // This copies the shared cached timestamp text into its own printer line.
    printerLines_.emplace_back(timestampNow(time));
}

void plogQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The notify comes after the lock is released, and the writer checks stopping_ first on every
    // pass.
    wake_.notify_one();
}

void plogQueue::printerOpened(clock::time_point readyAt, std::chrono::milliseconds interval) {
    {
        std::lock_guard lock(mutex_);
        printerOpen_ = true;
        printerReadyAt_ = readyAt;
        dummyInterval_ = interval;
        // An interval that is not positive leaves nextDummy_ as it was, so no dummy lines are
        // produced.
        if (interval.count() > 0) nextDummy_ = clock::now() + interval;
    }
    // The notify wakes a sleeping writer so it waits again with the new nextDummy_ deadline.
    wake_.notify_one();
}

}  // namespace korval

// gportRunner: building the run-time port, its thread's loop, the line's opening
// and closing, and the flags other threads switch.
#include "drivers/portRunner.h"

#include <algorithm>

#include "drivers/driver.h"
#include "drivers/driverControls.h"
#include "drivers/port.h"
#include "drivers/responseField.h"
#include "foundation/messageText.h"
#include "platform/eventSink.h"

namespace korval {

// Prefers the object's title and falls back to its name when the title is empty; ports and drivers
// are shown this way in captures and logged events.
std::string displayName(const gdeclaredObject& object) {
    return std::string(object.title().isEmpty() ? object.name().view() : object.title().view());
}

namespace {

// The device when one is set (not null), otherwise the device path.
std::string deviceNameOf(const gport& port) {
    return std::string(port.device().isNull() ? port.devicePath().view() : port.device().view());
}

// How long waitForWake sleeps while the line failed to open, so that manageLine tries to open it
// again at that pace rather than waiting for a wake.
constexpr std::chrono::milliseconds openRetry{250};

}  // namespace

gportRunner::gportRunner(gport& port, const std::function<gdriverControls&(const gdriver&)>& controlsOf,
                         const gengineServices& services)
    : port_(port),
      services_(services),
      name_(displayName(port)),
      line_(deviceNameOf(port), port.lineSettings()),
      listening_(port.waitForData()) {
    line_.setPath(port.linePath());
    line_.setLog(services.events, name_);
    // Records come first: buildPolling finds each item's record through recordOf, which searches
    // records_.
    buildRecords(controlsOf);
    buildPolling();
}

gportRunner::~gportRunner() { stop(); }

// One record per driver of the port. A follower given no driver goes to portTimeoutFollowers_,
// which postCompletion feeds after transactions; any other goes to the record of its driver, and
// gets none if that driver is not on this port.
void gportRunner::buildRecords(const std::function<gdriverControls&(const gdriver&)>& controlsOf) {
    for (gdriver* driver : port_.drivers()) records_.push_back(std::make_unique<gdriverRecord>(controlsOf(*driver)));
    for (const gport::timeoutFollowing& following : port_.timeoutFollowers()) {
        if (!following.driver) {
            portTimeoutFollowers_.push_back(following.follower);
            continue;
        }
        for (auto& record : records_) {
            if (&record->driver() == following.driver) record->timeoutFollowers().push_back(following.follower);
        }
    }
}

// The POLLING_SEQUENCE in file order; a listening port polls nothing.
void gportRunner::buildPolling() {
    if (listening_) return;
    for (const gpollItem& item : port_.pollingSequence()) {
        polling_.push_back({recordOf(*item.driver), item.command, item.groupSize});
    }
    // Starting at the end makes the first step run the initialisation sequences and reset the
    // cursor to 0 before the first group is sent.
    cursor_ = polling_.size();
}

bool gportRunner::hasDriver(const gdriver& driver) const { return recordOf(driver) != nullptr; }

// records_ is fixed once built, so any thread may walk it.
gdriverRecord* gportRunner::recordOf(const gdriver& driver) const {
    for (const auto& record : records_) {
        if (&record->driver() == &driver) return record.get();
    }
    return nullptr;
}

// False for a driver that is not on this port.
bool gportRunner::isDriverReady(const gdriver& driver) const {
    const gdriverRecord* record = recordOf(driver);
    return record && record->isReady();
}

// The sum of every driver record's decoding time on this port, in nanoseconds.
int64_t gportRunner::decodingTime() const {
    int64_t total = 0;
    for (const auto& record : records_) total += record->decodingTime()->nanoseconds();
    return total;
}

int64_t gportRunner::decodingTimeOf(const gdriver& driver) const {
    const gdriverRecord* record = recordOf(driver);
    return record ? record->decodingTime()->nanoseconds() : 0;
}

void gportRunner::start() {
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

// The stop flag is set before reads are aborted because receiveResponse retries an aborted read
// unless stopping() is already true. stopping_ ends delay waits, wake_ ends waitForWake, and the
// abort ends a blocking read. failExchanges runs only after the thread has been joined.
void gportRunner::stop() {
    flags_.withLocked([](flags& f) { f.stop = true; });
    stopping_.set();
    wake_.set();
    line_.abortReads();
    if (thread_.joinable()) thread_.join();
    failExchanges();
}

void gportRunner::setEnabled(bool enabled) {
    flags_.withLocked([enabled](flags& f) {
        // reenabled is set only on a change from disabled to enabled; manageLine hands it to one
        // open attempt, which openLine reports as gopenAttempt::reenabled.
        if (enabled && !f.enabled) f.reenabled = true;
        f.enabled = enabled;
    });
    wake();
}

void gportRunner::setPaused(bool paused) {
    flags_.withLocked([paused](flags& f) { f.paused = paused; });
    wake();
}

bool gportRunner::isPaused() {
    return flags_.withLocked([](flags& f) { return f.paused; });
}

bool gportRunner::isGrabbed() {
    return flags_.withLocked([](flags& f) { return f.grabbed; });
}

bool gportRunner::isEnabled() {
    return flags_.withLocked([](flags& f) { return f.enabled; });
}

void gportRunner::setGrabbed(bool grabbed) {
    flags_.withLocked([grabbed](flags& f) { f.grabbed = grabbed; });
    wake();
}

// A listening port sleeps in a read, which only an abort ends.
void gportRunner::wake() {
    // wake_ is set before the abort, so that listenForMessages, back from its aborted read, sees
    // it and returns instead of reading again.
    wake_.set();
    if (listening_) line_.abortReads();
}

void gportRunner::setCapture(gcaptureSink* sink) {
    std::lock_guard lock(captureMutex_);
    captureSink_ = sink;
}

bool gportRunner::capturing() {
    std::lock_guard lock(captureMutex_);
    return captureSink_ != nullptr;
}

void gportRunner::capture(std::string_view text, std::string_view bytes) {
    std::lock_guard lock(captureMutex_);
    // The sink is checked again under the lock, so a sink removed after capturing() answered true
    // receives nothing.
    if (captureSink_) captureSink_->captured(name_, text, bytes);
}

bool gportRunner::stopping() {
    return flags_.withLocked([](flags& f) { return f.stop; });
}

void gportRunner::run() {
    while (!stopping()) step();
    line_.close();
    setState(gportState::closed);
}

void gportRunner::step() {
    manageLine();
    runExchanges();
    // A copy taken under the lock, so the whole step decides from one consistent set of flags.
    flags now = flags_.withLocked([](flags& f) { return f; });
    bool polls = !now.paused && !now.grabbed;
    bool ready = line_.isOpen() && polls;
    // A failed line goes on through the polling list, one group a retry, so that
    // its drivers keep failing against their tolerances; nothing initialises then.
    bool missing = !line_.isOpen() && openFailed_ && polls;
    bool atEnd = cursor_ >= polling_.size();
    // Cleared here so that waitForWake sleeps; transmit sets it again whenever bytes reach the
    // line.
    if (!ready || atEnd) worked_ = false;
    if (listening_) {
        if (ready) return listenForMessages();
        return waitForWake();
    }
    // A new pass begins. Initialisation runs only on an open line. With a missing line, each step
    // sends one group and then sleeps openRetry, so three groups take about three retries.
    if ((ready || missing) && atEnd) {
        if (ready) {
            for (auto& record : records_) runInitSequence(*record);
        }
        cursor_ = 0;
    }
    if ((ready || missing) && cursor_ < polling_.size()) executeGroup();
    // An open line goes through its whole pass at once, even past groups that sent
    // nothing (held, disabled); only a pass that reached the line goes on from its end.
    if (ready && cursor_ < polling_.size()) return;
    // Once a pass that sent something ends, worked_ makes this return at once and the next step
    // starts a new pass. A pass that sent nothing waits here.
    waitForWake();
}

void gportRunner::manageLine() {
    flags now = flags_.withLocked([](flags& f) {
        flags seen = f;
        // Cleared once it is seen while enabled, so only the next open attempt counts as a
        // re-enable.
        if (f.enabled && !f.stop) f.reenabled = false;
        return seen;
    });
    if (now.stop) return;
    if (now.enabled && !line_.isOpen()) return openLine(now.reenabled);
    // A disabled port is not a failed one: clearing this stops step from walking the groups as if
    // the line were missing.
    if (!now.enabled) openFailed_ = false;
    if (!now.enabled && line_.isOpen()) {
        line_.close();
        setState(gportState::closed);
        services_.events.logEvent(geventKind::plain, fillMessage("^1 fermé", {name_}).view());
    }
}

void gportRunner::openLine(bool reenabled) {
    // Precedence is first, then reenabled, then afterLoss, then retry. Both flags are cleared, so
    // only the first attempt after a loss counts as afterLoss.
    gopenAttempt attempt = firstOpen_   ? gopenAttempt::first
                           : reenabled ? gopenAttempt::reenabled
                           : lost_     ? gopenAttempt::afterLoss
                                       : gopenAttempt::retry;
    firstOpen_ = false;
    lost_ = false;
    openFailed_ = !line_.open(attempt);
    if (openFailed_) return;
    setState(gportState::ready);
    // Without this, the first send after opening could wait for a delay set before the line
    // closed.
    nextSend_ = clock::now();
}

// A device that went away is logged once, then closed and opened again like one
// that never opened.
void gportRunner::lineLost() {
    line_.close();
    setState(gportState::closed);
    // openFailed_ makes step walk the groups as a missing line and retry the open every openRetry.
    // lost_ marks the next attempt as afterLoss.
    openFailed_ = true;
    lost_ = true;
    services_.events.logEvent(geventKind::fault, fillMessage("^1 perdu sur ^2", {name_, line_.path()}).view());
}

void gportRunner::waitForWake() {
    // Nothing to wait for when the last step sent bytes or the port is stopping. The reset
    // afterwards makes the next wait block again.
    if (worked_ || stopping()) return;
    if (openFailed_) {
        wake_.waitFor(openRetry);
    } else {
        wake_.wait();
    }
    wake_.reset();
}

}  // namespace korval

// The uplink line's thread: frames in, replies out; opening and closing.
#include "uplink/uplinkLine.h"

#include "foundation/messageText.h"
#include "platform/eventSink.h"

namespace korval {

namespace {

using clock = guplinkFrameReader::clock;

}  // namespace

guplinkLine::guplinkLine(std::string device, guplinkCommands& commands, geventSink& events, gsettingsStore& machine)
    : device_(std::move(device)),
      commands_(commands),
      events_(events),
      machine_(machine),
      port_(std::make_unique<jserialPort>(device_, glineSettings{})) {}

// A line still open when destroyed is closed without recording it as closed for good.
guplinkLine::~guplinkLine() { close(gcloseKind::forNow); }

bool guplinkLine::open(const guplinkSettings& settings, gsaveSettings save) {
    // Joins any running thread first, so port_ is never replaced while a thread reads from it.
    close(gcloseKind::forNow);
    settings_ = settings;
    port_ = std::make_unique<jserialPort>(device_, settings.line);
    port_->setLog(events_, device_);
    const bool opened = port_->open(gopenAttempt::reenabled);
    // Saved whether or not the device opened, together with that outcome.
    if (save == gsaveSettings::save) writeUplinkSettings(machine_, device_, settings, opened);
    if (!opened) return false;
    // Cleared before the thread starts; otherwise a thread started after an earlier close would
    // stop at once.
    stop_.reset();
    thread_ = std::thread([this] { run(); });
    return true;
}

void guplinkLine::close(gcloseKind kind) {
    // Recorded even when the line is not open.
    if (kind == gcloseKind::forGood) writeUplinkClosed(machine_, device_);
    if (!thread_.joinable()) return;
    commands_.signOffLine(device_);
    stop_.set();
    // The stop event is set before reads are aborted, so the aborted read returns to a loop that
    // then sees stop and ends.
    port_->abortReads();
    thread_.join();
    // The device is closed only after the join, since the thread is its sole user.
    port_->close();
}

void guplinkLine::run() {
    guplinkFrameReader reader(settings_.address);
    while (!stop_.isSet()) {
        uint8_t byte = 0;
        switch (nextByte(reader, byte)) {
            case greadStatus::data: break;
            // Between frames expire does nothing; inside a frame it drops the frame.
            case greadStatus::timedOut: reader.expire(); continue;
            case greadStatus::aborted: continue;
            case greadStatus::lost:
                reader.expire();
                // reopen fails only when the line is closing, which ends the thread.
                if (!reopen()) return;
                continue;
        }
        if (reader.feed(byte, clock::now()) == gframeStep::request) answer(reader.takeRequest());
    }
}

greadStatus guplinkLine::nextByte(const guplinkFrameReader& reader, uint8_t& byte) {
    const std::optional<clock::time_point> deadline = reader.deadline();
    if (!deadline) {
        const greadResult read = port_->readWaiting({&byte, 1});
        // A read that returns no byte is reported as a timeout; with no frame begun, the expire
        // this causes changes nothing.
        return read.status == greadStatus::data && read.count == 0 ? greadStatus::timedOut : read.status;
    }
    // Rounded up, so 0.4 ms left waits 1 ms instead of being treated as already past.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - clock::now());
    if (left <= std::chrono::milliseconds::zero()) return greadStatus::timedOut;
    return port_->readByte(byte, left);
}

void guplinkLine::answer(const guplinkRequest& request) {
    const guplinkLineIdentity identity{device_, settings_.userLevel};
    const std::optional<guplinkReply> reply = commands_.answer(identity, request, [this] { return stop_.isSet(); });
    // No reply means the line is closing, so nothing is written.
    if (!reply) return;
    const char letter = request.data.empty() ? rerozNoLetter : request.data.front();
    port_->write(replyFrame(reply->kind, settings_.address, letter, reply->text));
}

bool guplinkLine::reopen() {
    events_.logEvent(geventKind::fault, fillMessage("^1 perdu sur ^2", {device_, port_->path()}).view());
    port_->close();
    // Each attempt comes after a reopenPeriod wait; the first is marked afterLoss and later ones
    // retry, and a stop during a wait ends the loop.
    for (gopenAttempt attempt = gopenAttempt::afterLoss; !stop_.waitFor(reopenPeriod); attempt = gopenAttempt::retry) {
        if (port_->open(attempt)) return true;
    }
    return false;
}

}  // namespace korval

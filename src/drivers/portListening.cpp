// gportRunner, listening: a port that waits for data recognises the MESSAGEs of
// its drivers as they arrive, decodes them and sends their REPLY.
#include "drivers/portRunner.h"

#include <algorithm>

#include "drivers/driver.h"
#include "drivers/driverControls.h"
#include "drivers/matchSequence.h"
#include "drivers/port.h"
#include "drivers/processingQueue.h"
#include "drivers/responseDecoding.h"
#include "foundation/messageText.h"

namespace korval {

// Commands and flag changes wake the thread out of its read; they are looked at
// before the next message is awaited.
void gportRunner::listenForMessages() {
    if (wake_.isSet()) {
        wake_.reset();
        return;
    }
    uint8_t byte = 0;
    greadResult first = line_.readWaiting({&byte, 1});
    if (first.status == greadStatus::lost) lineLost();
    if (first.status != greadStatus::data) return;
    setState(gportState::receivingMessage);
    received_.clear();
    std::chrono::milliseconds limit = interCharacterTimeout();
    for (;;) {
        received_.push_back(static_cast<char>(byte));
        if (recogniseMessage()) break;
        greadStatus next = line_.readByte(byte, limit);
        if (next == greadStatus::data) continue;
        if (next == greadStatus::lost) lineLost();
        if (next == greadStatus::timedOut) capture(captureText::unknownMessage, received_);
        break;
    }
    setState(idleState());
}

// The first active message of the first driver that matches wins; a driver's error
// pattern ends the reception too.
bool gportRunner::recogniseMessage() {
    for (auto& record : records_) {
        for (const auto& message : record->driver().messages()) {
            if (message->kind() != gmessageKind::message) continue;
            if (!record->controls().activityOf(*message).isActive()) continue;
            greplyPatterns patterns(*message, record->driver());
            grecognised found = patterns.recognise(received_);
            if (found.kind == greplyKind::valid) {
                handleMessage(*record, *message, found.data);
                return true;
            }
        }
        if (record->driver().errorPattern()) {
            const gbytePattern* error[] = {&*record->driver().errorPattern()};
            if (matchSequence(error, received_, gmatchStart::anywhere, gmatchLast::lazy).matched()) return true;
        }
    }
    return false;
}

void gportRunner::handleMessage(gdriverRecord& record, const gdriverResponse& message, std::string_view data) {
    if (capturing()) {
        std::string driver = displayName(record.driver());
        capture(fillMessage(captureText::messageReceived, {message.name().view(), driver}).view(), data);
    }
    postFields(record, message, std::string(data));
    if (!message.reply()) return;
    setState(gportState::awaitingCommandDelay);
    stopping_.waitFor(std::chrono::milliseconds(port_.minimumDelayMs()));
    setState(gportState::sendingReply);
    line_.write(message.reply()->bytes.view());
    capture(captureText::replySent, message.reply()->bytes.view());
}

// Decodes the message's fields and starts the port's program with its data.
void gportRunner::postFields(const gdriverRecord& record, const gdriverResponse& message, std::string data) {
    const std::vector<gresponseField*>* fields = &port_.fieldsOf(message);
    gprogram* program = port_.messageControl();
    if (fields->empty() && !(program && services_.startProgram)) return;
    services_.queue.postJob([fields, time = record.decodingTime(), program, start = services_.startProgram,
                             driver = record.driver().name(), name = message.name(), data = std::move(data)] {
        if (!fields->empty()) time->measure([&] { decodeFields(*fields, data); });
        if (program && start) start(*program, driver, name, data);
    });
}

// The longest TIMEOUT of the masks of the port's messages.
std::chrono::milliseconds gportRunner::interCharacterTimeout() const {
    int32_t longest = 0;
    for (const auto& record : records_) {
        for (const auto& message : record->driver().messages()) {
            if (message->kind() == gmessageKind::message) longest = std::max(longest, message->mask()->timeoutMs());
        }
    }
    return std::chrono::milliseconds(longest);
}

}  // namespace korval

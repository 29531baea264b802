// gportRunner, polling: groups, transactions, reception, failure counting, the
// initialisation sequence and the pacing of transmissions.
#include "drivers/portRunner.h"

#include <algorithm>

#include "drivers/driver.h"
#include "drivers/driverControls.h"
#include "drivers/port.h"
#include "drivers/processingQueue.h"
#include "drivers/responseDecoding.h"
#include "drivers/responseField.h"
#include "foundation/messageText.h"
#include "platform/eventSink.h"

namespace korval {

namespace {

std::string_view bytesOf(const gdriverCommand& command) { return command.bytes.view(); }

// Nothing came back: the reply did not come in time, or the line is closed or went
// away. Either is a failure of the driver and turns the port's TIMEOUT on.
bool unanswered(gtransactionStatus status) {
    return status == gtransactionStatus::timedOut || status == gtransactionStatus::portClosed;
}

// A transaction succeeds with a valid response, or once sent when none is expected.
bool succeededWith(gtransactionStatus status) {
    return status == gtransactionStatus::validResponse || status == gtransactionStatus::sent;
}

// Where the completion of a transaction lands on the processing queue.
class gcompletion final : public gjob {
public:
    gcompletion(const std::vector<gresponseField*>* fields, gtransactionStatus status,
                std::vector<gtimeoutFollower*> portFollowers)
        : fields(fields), status(status), portFollowers(std::move(portFollowers)) {}

    void run() override {
        if (fields) time->measure([this] { decode(); });
        for (gtimeoutFollower* follower : portFollowers) follower->timedOut(unanswered(status));
    }

    const std::vector<gresponseField*>* fields;  // null: the request expects nothing
    gtransactionStatus status;
    std::vector<gtimeoutFollower*> portFollowers;
    std::string data;
    std::shared_ptr<gdecodingTime> time;  // the driver's on this port

private:
    void decode() const {
        if (status == gtransactionStatus::validResponse) {
            decodeFields(*fields, data);
        } else {
            failFields(*fields, true);
        }
    }
};

}  // namespace

// The cursor moves past the group whatever happens to it.
bool gportRunner::executeGroup() {
    size_t begin = cursor_;
    size_t end = std::min(polling_.size(), begin + static_cast<size_t>(polling_[begin].groupSize));
    cursor_ = end;
    bool disabled = false, uninitialised = false;
    for (size_t i = begin; i < end; ++i) {
        disabled = disabled || !polling_[i].record->isEnabled();
        uninitialised = uninitialised || polling_[i].record->needsInit();
    }
    if (disabled || uninitialised) {
        holdGroup(begin, end, !disabled);
        return false;
    }
    bool succeeded = true;
    for (size_t i = begin; i < end; ++i) {
        succeeded = succeededWith(executeTransaction(*polling_[i].record, *polling_[i].command)) && succeeded;
        setState(idleState());
    }
    return succeeded;
}

// Nothing of a held group is sent; when only an initialisation held it, the fields
// of its responses fail.
void gportRunner::holdGroup(size_t begin, size_t end, bool failFields) {
    for (size_t i = begin; i < end; ++i) {
        gcommandTransaction transaction{*polling_[i].record, *polling_[i].command, gtransactionStatus::skipped};
        if (failFields && transaction.command.response) postCompletion(transaction);
        if (services_.transactionEnded) services_.transactionEnded(port_, transaction);
    }
}

gtransactionStatus gportRunner::executeTransaction(gdriverRecord& record, const gdriverCommand& command,
                                                   std::string_view caller) {
    setState(gportState::awaitingBuffer);
    gcommandTransaction transaction{record, command, gtransactionStatus::disabled, caller};
    if (!record.isEnabled() || !record.controls().isCommandEnabled(command)) {
        complete(transaction, gportState::disabledCommandSent);
        return transaction.status;
    }
    bool expects = command.response != nullptr;
    // A request a program built has no name: its response names it.
    std::string_view shownName =
        command.name.isEmpty() && expects ? command.response->name().view() : command.name.view();
    std::string driverName = displayName(record.driver());
    gtransmission shown{shownName, driverName, caller, command.kind == gcommandKind::reply, expects};
    if (!line_.isOpen() || !transmit(bytesOf(command), shown)) {
        transaction.status = gtransactionStatus::portClosed;
        finishTransaction(transaction);
        return transaction.status;
    }
    if (!expects) {
        setNextDelay(record.driver().commandDelayMs());
        transaction.status = gtransactionStatus::sent;
        complete(transaction, state());
        return transaction.status;
    }
    setState(gportState::awaitingResponse);
    receiveResponse(transaction, greplyPatterns(*command.response, record.driver()));
    setNextDelay(0);
    finishTransaction(transaction);
    return transaction.status;
}

// Waits for the delay, clears the input and writes the bytes; false when the port
// is stopping.
bool gportRunner::transmit(std::string_view bytes, const gtransmission& shown) {
    setState(gportState::awaitingCommandDelay);
    if (!waitForDelay()) return false;
    // Only this thread sends on the line: the send permission is the port itself.
    setState(shown.isReply ? gportState::sendingReply : gportState::sendingCommand);
    discardLeftOver();
    line_.write(bytes);
    worked_ = true;
    if (capturing()) {
        capture(transmissionText(shown), bytes);
        if (!shown.expectsResponse) capture(captureText::noResponseRequired);
    }
    return true;
}

void gportRunner::discardLeftOver() {
    if (!capturing()) {
        unread_.clear();
        line_.discardInput();
        return;
    }
    constexpr size_t piece = 20;
    for (size_t at = 0; at < unread_.size(); at += piece) capture(captureText::leftOver, unread_.substr(at, piece));
    unread_.clear();
    uint8_t waiting[piece];
    for (;;) {
        greadResult read = line_.readAvailable(waiting);
        if (read.status != greadStatus::data || read.count == 0) return;
        capture(captureText::leftOver, {reinterpret_cast<const char*>(waiting), read.count});
    }
}

// Bytes are read as they come, several at a time, but the reply is looked for
// after every byte, so it is recognised on its last byte.
void gportRunner::receiveResponse(gcommandTransaction& transaction, const greplyPatterns& patterns) {
    received_.clear();
    const size_t bufferSize = static_cast<size_t>(std::max(1, transaction.command.response->mask()->bufferSize()));
    clock::time_point deadline = clock::now() + std::chrono::milliseconds(transaction.record.driver().timeoutMs());
    transaction.status = gtransactionStatus::timedOut;
    for (;;) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now());
        if (left.count() <= 0) break;
        uint8_t piece[64];
        greadResult read = line_.readWithin(piece, left);
        // A wake-up of a listening port (an exchange queued, a switch) may abort a
        // read: only the stop ends the wait for a reply.
        if (read.status == greadStatus::aborted && !stopping()) continue;
        if (read.status == greadStatus::lost) lineLost();
        bool stopped = read.status == greadStatus::aborted && stopping();
        if (read.status == greadStatus::lost || stopped) transaction.status = gtransactionStatus::portClosed;
        if (read.status != greadStatus::data) break;
        for (size_t i = 0; i < read.count; ++i) {
            if (!takeReplyByte(transaction, patterns, bufferSize, piece[i])) continue;
            unread_.assign(reinterpret_cast<const char*>(piece) + i + 1, read.count - i - 1);
            return;
        }
    }
    if (transaction.status == gtransactionStatus::timedOut) capture(captureText::timedOut, received_);
}

// True when byte completed a valid or an error reply.
bool gportRunner::takeReplyByte(gcommandTransaction& transaction, const greplyPatterns& patterns, size_t bufferSize,
                                uint8_t byte) {
    // A reply never spans more than the mask's buffer: older bytes are garbage.
    if (received_.size() == bufferSize) received_.erase(0, 1);
    received_.push_back(static_cast<char>(byte));
    grecognised reply = patterns.recognise(received_);
    if (reply.kind == greplyKind::none) return false;
    transaction.status =
        reply.kind == greplyKind::valid ? gtransactionStatus::validResponse : gtransactionStatus::errorResponse;
    if (reply.kind == greplyKind::valid) received_ = std::string(reply.data);
    capture(reply.kind == greplyKind::valid ? captureText::validResponse : captureText::errorResponse, received_);
    return true;
}

// Counts the transaction's outcome for its driver and posts what it does to the
// registers, unless the failure is tolerated; a transaction the stop cut short
// counts for nothing. received_ holds the data of a valid response.
void gportRunner::finishTransaction(gcommandTransaction& transaction) {
    bool closed = transaction.status == gtransactionStatus::portClosed;
    if (closed && stopping()) return complete(transaction, gportState::closed);
    bool counts = noteResult(transaction);
    if (!counts && !closed) transaction.status = gtransactionStatus::timeoutTolerated;
    if (counts) postCompletion(transaction);
    complete(transaction, closed ? gportState::closed : state());
}

void gportRunner::postCompletion(const gcommandTransaction& transaction) {
    const gdriverResponse* response = transaction.command.response;
    const std::vector<gresponseField*>* fields = response ? &port_.fieldsOf(*response) : nullptr;
    if (fields && fields->empty()) fields = nullptr;
    bool followers = transaction.status != gtransactionStatus::skipped && !portTimeoutFollowers_.empty();
    if (!fields && !followers) return;
    auto completion = std::make_unique<gcompletion>(
        fields, transaction.status, followers ? portTimeoutFollowers_ : std::vector<gtimeoutFollower*>{});
    if (transaction.status == gtransactionStatus::validResponse) completion->data = received_;
    completion->time = transaction.record.decodingTime();
    post(transaction, std::move(completion));
}

// Polling's outcomes come as a stream, batched on the queue; a program waits for
// its exchange and reads what it changed, so what its transaction posts runs at once.
void gportRunner::post(const gcommandTransaction& transaction, std::unique_ptr<gjob> job) {
    if (transaction.caller.empty()) {
        services_.queue.postBatched(std::move(job));
    } else {
        services_.queue.postJob(std::move(job));
    }
}

void gportRunner::complete(gcommandTransaction& transaction, gportState state) {
    setState(state);
    if (services_.transactionEnded) services_.transactionEnded(port_, transaction);
}

bool gportRunner::noteResult(const gcommandTransaction& transaction) {
    gdriverRecord& record = transaction.record;
    bool failed = unanswered(transaction.status);
    gresultNote note = record.noteResult(failed);
    if (note.counts && !record.timeoutFollowers().empty()) {
        post(transaction, std::make_unique<gfunctionJob>([followers = record.timeoutFollowers(), failed] {
                 for (gtimeoutFollower* follower : followers) follower->timedOut(failed);
             }));
    }
    if (note.change == gfaultChange::none) return note.counts;
    bool begins = note.change == gfaultChange::begins;
    std::string_view text = begins ? "Défaut de communications avec ^1" : "Réétablissement de communications avec ^1";
    services_.events.logEvent(begins ? geventKind::fault : geventKind::recovery,
                              fillMessage(text, {displayName(record.driver())}).view());
    if (services_.playSound) services_.playSound(begins ? gsoundEvent::timeout : gsoundEvent::timeoutClear);
    return note.counts;
}

// Stops at the first command that fails; the sequence is tried again next cycle.
void gportRunner::runInitSequence(gdriverRecord& record) {
    if (!record.needsInit() || !record.isEnabled()) return;
    record.beginInit();
    bool succeeded = true;
    for (const gdriverCommand* command : record.driver().initSequence()) {
        succeeded = succeededWith(executeTransaction(record, *command));
        setState(idleState());
        if (!succeeded) break;
    }
    record.endInit(succeeded);
}

void gportRunner::setNextDelay(int32_t delayMs) {
    if (slowPolling_.load()) delayMs = std::max(delayMs, 10);
    nextSend_ = clock::now() + std::chrono::milliseconds(std::max(delayMs, port_.minimumDelayMs()));
}

// False when the port is stopping.
bool gportRunner::waitForDelay() {
    clock::duration left = nextSend_ - clock::now();
    if (left > clock::duration::zero()) stopping_.waitFor(std::chrono::ceil<std::chrono::milliseconds>(left));
    return !stopping_.isSet();
}

}  // namespace korval

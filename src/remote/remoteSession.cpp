// gremoteSession: connecting, the handshakes of the remote side, and the requests.
#include "remote/remoteSession.h"

#include <algorithm>

#include "net/memoryStream.h"
#include "remote/peerMessages.h"
#include "users/passwordDigest.h"

namespace korval {

namespace {

constexpr std::chrono::seconds keepAlivePeriod{1};

// The old monitoring kind carries no version: it is what a peer of 501 opens with.
uint8_t kindFor(uint32_t version) { return version <= versionOldMonitor ? kindOldMonitor : kindMonitor; }

// A station older than 511 sends no handshake byte: the first byte is the state's.
constexpr uint32_t versionWithoutHandshake = 510;

}  // namespace

gremoteSession::gremoteSession(gstation& mirror, gsessionOptions options, gstationListener& listener)
    : mirror_(mirror), options_(std::move(options)), listener_(listener) {}

// Closing first wakes the keep-alive thread's wait, so the join returns without waiting out the
// current period.
gremoteSession::~gremoteSession() {
    close();
    if (keepAlive_.joinable()) keepAlive_.join();
}

void gremoteSession::send(const std::function<void(fbyteStream&)>& message) {
    fmemoryStream bytes;
    // The whole message is built in memory, then written in one call under writeLock_, so
    // keep-alive bytes and requests from other threads never interleave inside it. Until a
    // handshake stores the station's version it is 0, and so is the shared version.
    bytes.setProtocolVersion(sharedVersion(options_.version, stationVersion()));
    message(bytes);
    std::lock_guard lock(writeLock_);
    // Only connect sets stream_; a request made before connect stores it throws fsocketLost.
    if (!stream_) throw fsocketLost;
    stream_->write(bytes.bytes().data(), uint32_t(bytes.bytes().size()));
}

void gremoteSession::connect() {
    std::unique_ptr<fsocketStream> opened = connectSocket(options_.station, options_.connectTimeout);
    fsocketStream& stream = *opened;
    {
        std::lock_guard lock(writeLock_);
        // This is checked under the lock that close also takes. A close that came during
        // connectSocket ends the attempt rather than leaving an open stream that close never shut
        // down.
        if (closing_) throw fsocketLost;
        stream_ = std::move(opened);
    }
    // One deadline covers the whole handshake, including the state transfer. It is lifted once the
    // handshake completes, so follow can wait on the station without limit.
    stream.setReadDeadline(fsocketStream::clock::now() + options_.handshakeTimeout);
    stream.setProtocolVersion(options_.version);
    send([&](fbyteStream& out) {
        writeByte(out, kindFor(options_.version));
        // For example, version 520 sends 2 and then 520 as a long, while version 501 or lower
        // sends the single byte 1.
        if (kindFor(options_.version) == kindMonitor) writeLong(out, options_.version);
    });
    uint8_t first = readByte(stream);
    // A station that wants credentials asks before its handshake byte. Once they are accepted, the
    // next byte is taken as the first.
    if (first == codeAuthenticate) {
        authenticate(stream);
        first = readByte(stream);
    }
    if (first == codeNewHandshake) {
        newHandshake(stream);
    } else if (first == codeOldHandshake) {
        oldHandshake(stream);
    } else {
        // Any other byte means a station without a handshake: the session takes it as 510 and
        // passes the byte on as the first of the state transfer.
        stationVersion_ = versionWithoutHandshake;
        stream.setProtocolVersion(sharedVersion(options_.version, versionWithoutHandshake));
        readStateTransfer(stream, mirror_, first);
    }
    stream.setReadDeadline(std::nullopt);
    // The keep-alive thread starts only after a complete handshake, so a throw above leaves no
    // thread to join.
    keepAlive_ = std::thread([this] { keepAlive(); });
}

// Credentials given once: a station that refuses them ends the attempt, as an
// operator cancelling the credentials dialog would.
void gremoteSession::authenticate(fsocketStream& stream) {
    // With no user configured, nothing is sent and the station's request counts as refused.
    if (options_.user.empty()) throw fsocketCancelled;
    send([&](fbyteStream& out) {
        writeByte(out, codeCredentials);
        writeString(out, gstr(std::string_view(options_.user)));
    });
    const uint32_t globalSalt = readLong(stream);
    const uint32_t userSalt = readLong(stream);
    // Only the digest of the two salts and the password goes to the station, never the password
    // itself.
    const gsha1Digest digest = passwordDigest(globalSalt, userSalt, options_.password);
    send([&](fbyteStream& out) { writeDigest(out, digest); });
    const uint8_t answer = readByte(stream);
    // 0x1B is the refusal that throws fsocketCancelled; any byte other than 0x36 is treated as a
    // protocol fault.
    if (answer == codeInvalidSignOn) throw fsocketCancelled;
    if (answer != codeAccepted) throw fsocketBadData;
}

void gremoteSession::newHandshake(fsocketStream& stream) {
    // From here on, the stream decodes at the lower of the two versions. For example, 520 here and
    // 515 at the station gives 515.
    stationVersion_ = readLong(stream);
    const uint32_t version = sharedVersion(options_.version, stationVersion());
    stream.setProtocolVersion(version);
    readByte(stream);  // the reserved byte
    readDigest(stream);  // the station digest, for a cache this session does not keep
    send([&](fbyteStream& out) {
        writeByte(out, 1);  // send-state
        writeByte(out, uint8_t(options_.images));
    });
    // The item count comes before the state transfer, whose first byte is read here and handed
    // over.
    announcedItems_ = readLong(stream);
    readStateTransfer(stream, mirror_, readByte(stream));
    // At 515 or above the handshake ends with this side's LogOnlyAlarms byte, sent after the whole
    // state has been read.
    if (version >= versionLogOnlyAlarms) send([&](fbyteStream& out) { writeFlag(out, options_.logOnlyAlarms); });
}

void gremoteSession::oldHandshake(fsocketStream& stream) {
    stationVersion_ = readLong(stream);
    const uint32_t version = sharedVersion(options_.version, stationVersion());
    stream.setProtocolVersion(version);
    send([&](fbyteStream& out) { writeByte(out, uint8_t(options_.images)); });
    // At 513 or above a reserved byte precedes the state; a shared version of 512 reads none.
    if (version >= versionReservedByte) readByte(stream);
    readStateTransfer(stream, mirror_, readByte(stream));
}

fsocketError gremoteSession::follow() {
    fsocketStream* stream = nullptr;
    {
        std::lock_guard lock(writeLock_);
        // Only the pointer is taken under the lock. Reads then run without it, so writers on other
        // threads are not held up.
        stream = stream_.get();
    }
    if (!stream) return fsocketLost;
    try {
        // The loop ends only by an exception. close shuts the socket down, which makes the pending
        // read fail, and the fault is returned rather than thrown.
        for (;;) readStationMessage(*stream, mirror_, *this);
    } catch (fsocketError fault) {
        return fault;
    }
}

void gremoteSession::close() {
    {
        std::lock_guard lock(keepAliveLock_);
        // closing_ is set under keepAliveLock_, so the keep-alive thread cannot miss the wake
        // between testing the predicate and waiting.
        closing_ = true;
        keepAliveWake_.notify_all();
    }
    std::lock_guard lock(writeLock_);
    // The stream is shut down but not freed, so the pointer follow took stays valid.
    if (stream_) stream_->shutdown();
}

void gremoteSession::keepAlive() {
    std::unique_lock lock(keepAliveLock_);
    // wait_for returns true once closing_ is set. A full second without it returns false and sends
    // one keep-alive byte.
    while (!keepAliveWake_.wait_for(lock, keepAlivePeriod, [&] { return closing_.load(); })) {
        // The lock is dropped during the write, so close is not held up by a write that blocks.
        lock.unlock();
        try {
            send([](fbyteStream& out) { writeCode(out, codeKeepAlive); });
        } catch (fsocketError) {
            return;  // the reader sees the same fault
        }
        lock.lock();
    }
}

void gremoteSession::signOn(const std::string& name, const std::string& password) {
    std::lock_guard lock(signOnLock_);
    // A new sign-on replaces whatever one was pending, including a digest waiting for
    // confirmation.
    pending_ = {name, password, std::nullopt};
    // Below 511 the name and password go in clear in one 0x13 and the password is dropped at once.
    if (sharedVersion(options_.version, stationVersion()) < versionAuthentication) {
        send([&](fbyteStream& out) { writeSignOnRequest(out, {{}, gstr(std::string_view(name)), gstr(std::string_view(password))}); });
        pending_.password.clear();
        return;
    }
    // From 511 only the name goes; the password waits here until saltsReceived.
    send([&](fbyteStream& out) { writeChallengeRequest(out, gstr(std::string_view(name))); });
}

void gremoteSession::saltsReceived(const gsaltChallenge& salts) {
    std::lock_guard lock(signOnLock_);
    // An empty name means no sign-on is pending, for instance after a refusal cleared it, so the
    // salts are ignored.
    if (pending_.name.empty()) return;  // salts nobody asked for
    const gsha1Digest digest = passwordDigest(salts.globalSalt, salts.userSalt, pending_.password);
    // The password's characters are overwritten before the string is cleared, and only the digest
    // goes out.
    std::fill(pending_.password.begin(), pending_.password.end(), '\0');
    pending_.password.clear();
    send([&](fbyteStream& out) { writeSignOnRequest(out, {digest, {}, {}}); });
}

void gremoteSession::confirmationAsked(const gstr& name, const gsha1Digest& digest) {
    {
        std::lock_guard lock(signOnLock_);
        // The name the station gives replaces the one asked for. The listener is called after the
        // lock is released, so it may call confirmSignOn directly without deadlocking on
        // signOnLock_.
        pending_.name = std::string(name.view());
        pending_.toConfirm = digest;
    }
    listener_.confirmationAsked(name, digest);
}

void gremoteSession::confirmSignOn() {
    std::lock_guard lock(signOnLock_);
    // toConfirm is reset before sending, so a second confirmation sends nothing.
    if (!pending_.toConfirm) return;
    const gconfirmedSignOn confirmed{gstr(std::string_view(pending_.name)), *pending_.toConfirm};
    pending_.toConfirm.reset();
    send([&](fbyteStream& out) { writeConfirmedSignOn(out, confirmed); });
}

void gremoteSession::signOnAnswered(gsignOnAnswer answer) {
    if (answer != gsignOnAnswer::accepted) {
        std::lock_guard lock(signOnLock_);
        // A refusal clears the pending sign-on. An acceptance and the two forced-out answers keep
        // it.
        if (answer != gsignOnAnswer::forcedOut && answer != gsignOnAnswer::forcedOutLocally) pending_ = {};
    }
    listener_.signOnAnswered(answer);
}

void gremoteSession::signOff() { send([](fbyteStream& out) { writeCode(out, codeSignOff); }); }

void gremoteSession::acknowledgeScreen(const gstr& screen) {
    send([&](fbyteStream& out) { writeAcknowledgeRequest(out, screen); });
}

uint32_t gremoteSession::runCommand(uint32_t programId) {
    // The atomic counter gives concurrent callers distinct identifiers, starting at 1.
    const uint32_t requestId = nextRequestId_++;
    send([&](fbyteStream& out) { writeRemoteCommandRequest(out, {requestId, programId}); });
    return requestId;
}

void gremoteSession::commandConsole(const gcommandConsoleMessage& message) {
    gremoteConsole* console = options_.console;
    // Codes 0x29 to 0x2B are console lines, and the kind is the offset: 0x2A gives 0x2A − 0x29 =
    // 1.
    if (message.code >= codeConsoleInfo) {
        if (console) console->print(message.requestId, sclPrintKind(message.code - codeConsoleInfo), message.text);
        return;
    }
    // Every question gets an answer of its own code; with no console it goes back declined.
    gquestionAnswer answer{message.code, message.requestId};
    if (message.code == codeQuestionInput) {
        gstr value = message.value;
        // value starts as the offered text, which the console may change. It is sent only when the
        // console agreed.
        answer.agreed = console && console->input(message.requestId, message.text, value);
        if (answer.agreed) answer.value = value;
    } else {
        const sclQuestionStyle style = message.code == codeQuestionAsk ? sclQuestionStyle::ask : sclQuestionStyle::confirm;
        answer.agreed = console && console->confirm(message.requestId, style, message.text);
    }
    send([&](fbyteStream& out) { writeQuestionAnswer(out, answer); });
}

}  // namespace korval

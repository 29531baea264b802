// Test support for the remote station protocol.
#include "remoteStation.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "registers/register.h"
#include "support/temporaryHome.h"

namespace korval::test {

namespace {

// Formats a code as two lowercase hex digits; for example, 27 becomes "0x1b".
std::string hex(uint8_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", code);
    return text;
}

}  // namespace

// Notifies every waiter, so each waitFor re-counts its own text after every addition.
void heardMessages::add(std::string text) {
    std::lock_guard lock(mutex_);
    heard_.push_back(std::move(text));
    added_.notify_all();
}

void heardMessages::registerChanged(gregister& changed, uint8_t opcode) {
    add("register " + std::string(changed.name().view()) + " " + std::to_string(opcode));
}

void heardMessages::eventReceived(const gloggedEvent& event) { add("event " + std::string(event.text.view())); }

// The switch has no default, so a value outside the three cases adds nothing.
void heardMessages::statusReceived(const gsignOnStatusMessage& status) {
    using who = gsignOnStatusMessage::who;
    switch (status.signedOn) {
    case who::nobody: return add("status nobody");
    case who::someoneElse: return add("status other " + std::string(status.name.view()));
    case who::you: return add("status you " + std::string(status.name.view()) + " " + std::to_string(status.level));
    }
}

void heardMessages::signOnAnswered(gsignOnAnswer answer) { add("answer " + hex(uint8_t(answer))); }

void heardMessages::confirmationAsked(const gstr& name, const gsha1Digest&) {
    add("confirm " + std::string(name.view()));
}

// how is indexed by the outcome's integer value, so its order must match gcommandEnd::how. Only a
// failure adds its line.
void heardMessages::commandEnded(const gcommandEnd& end) {
    static const char* const how[] = {"ended", "failed", "not permitted"};
    add("command " + std::string(how[int(end.outcome)]) +
        (end.outcome == gcommandEnd::how::failed ? " line " + std::to_string(end.line) : ""));
}

// Counts every occurrence of text, so times = 2 needs two separate additions. The result is false
// when 5 s pass first.
bool heardMessages::waitFor(const std::string& text, int times) {
    std::unique_lock lock(mutex_);
    return added_.wait_for(lock, std::chrono::seconds(5), [&] {
        return std::count(heard_.begin(), heard_.end(), text) >= times;
    });
}

// kinds is indexed by sclPrintKind and ends each word with a space before the text.
void scriptedRemoteConsole::print(uint32_t, sclPrintKind kind, const gstr& text) {
    static const char* const kinds[] = {"info ", "print ", "errmsg "};
    heard_.add(kinds[int(kind)] + std::string(text.view()));
}

// The question is recorded before the wait, so a test sees it even while the console is held.
// Answers are consumed in order, and once they run out each question is declined.
std::optional<std::string> scriptedRemoteConsole::nextAnswer(std::string question) {
    heard_.add(std::move(question));
    std::unique_lock lock(mutex_);
    released_.wait(lock, [&] { return !held_; });
    if (answers_.empty()) return std::nullopt;
    std::optional<std::string> answer = answers_.front();
    answers_.erase(answers_.begin());
    return answer;
}

// Any answer that is present agrees, including an empty string; only nullopt declines.
bool scriptedRemoteConsole::confirm(uint32_t, sclQuestionStyle style, const gstr& question) {
    return nextAnswer((style == sclQuestionStyle::ask ? "ask " : "confirm ") + std::string(question.view()))
        .has_value();
}

// The current value is shown in brackets. An answer replaces it, and a declined question leaves it
// unchanged.
bool scriptedRemoteConsole::input(uint32_t, const gstr& prompt, gstr& value) {
    const std::optional<std::string> answer =
        nextAnswer("input " + std::string(prompt.view()) + " [" + std::string(value.view()) + "]");
    if (answer) value = gstr(std::string_view(*answer));
    return answer.has_value();
}

// Wakes every question waiting in nextAnswer. Later questions no longer wait.
void scriptedRemoteConsole::release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    released_.notify_all();
}

std::vector<std::string> heardMessages::heard() {
    std::lock_guard lock(mutex_);
    return heard_;
}

// copy and heard are declared before session, so both exist by the time the session is given them.
remoteCopy::remoteCopy(const gstationServices& services, gsessionOptions options)
    : copy(std::make_unique<gstation>(services)),
      session(std::make_unique<gremoteSession>(*copy, std::move(options), heard)) {}

// close() makes follow() return, so the join cannot hang. Joining is needed because follower is
// destroyed before session, and destroying a joinable std::thread terminates the program.
remoteCopy::~remoteCopy() {
    session->close();
    if (follower.joinable()) follower.join();
    session.reset();
}

// The fault is stored under endLock, so ending() sees it together with its notification.
void remoteCopy::follow() {
    follower = std::thread([this] {
        const fsocketError fault = session->follow();
        std::lock_guard lock(endLock);
        ended = fault;
        endedChange.notify_all();
    });
}

// Gives up after 10 s and returns fsocketOther, since a connection that never ended has no fault
// of its own.
fsocketError remoteCopy::ending() {
    std::unique_lock lock(endLock);
    if (!endedChange.wait_for(lock, std::chrono::seconds(10), [&] { return ended.has_value(); })) return fsocketOther;
    return *ended;
}

const char* const remoteStation::stationText =
    "PORT LINE\n  DEVICE_PATH /nonexistent/korval-line\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n  END\nEND\n"
    "DRIVER RTU\n  COMMAND STATUS, \"S\\r\", VALUE\n  RESPONSE VALUE, VALUE_MASK\nEND\n"
    "MASK VALUE_MASK\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 0.05\nEND\n"
    "BISTATE_REG DOOR\n  LEVEL ALARM\nEND\n"
    "ANALOG_REG VOLTS\n  MINIMUM 40\n  MAXIMUM 60\nEND\n"
    "STRING_REG NOTE\n  LOCAL YES\nEND\n"
    "SCREEN MAIN\n  TITLE \"Main\"\n  BOUNDS 0, 0, 640, 480\n"
    "  BISTATE_IND ELLIPSE\n    REGISTER DOOR\n    BOUNDS 10, 10, 30, 30\n"
    "    ON_STATE\n      FILL_STYLE COLOR, FF-00-00\n    END\n"
    "    OFF_STATE\n      FILL_STYLE COLOR, 00-C0-00\n    END\n  END\nEND\n"
    "PROGRAM ANSWER\n  CODE \"RTSSEND \\\"got \\\"; RTSPRM$(1)\"\n  CODE \"RTSERROR \\\"careful\\\"\"\nEND\n"
    "PROGRAM BROKEN\n  CODE \"10 X = 1\"\n  CODE \"20 GOTO 99\"\nEND\n"
    "PROGRAM COMMAND\n  IN_MENU YES\n  CODE \"X = 1\"\nEND\n"
    "PROGRAM TALK\n  IN_MENU YES\n  CODE \"INFO \\\"hello\\\"\"\n"
    "  CODE \"A$ = \\\"old\\\" : PROMPT \\\"Name?\\\"; : INPUT A$, OK% : PRINT OK%; A$\"\n"
    "  CODE \"PROMPT \\\"Go?\\\"; : CONFIRM : PRINT \\\"went\\\"\"\nEND\n";

// Writes a fixed machine id into a fresh folder and points KORVAL_MACHINE_ID_FILE at it,
// overwriting any value already set. The server listens on loopback with port 0.
remoteStation::remoteStation() {
    const auto id = freshFolder("id") / "machine-id";
    std::ofstream(id) << "0123456789abcdef0123456789abcdef\n";
    setenv("KORVAL_MACHINE_ID_FILE", id.c_str(), 1);
    serverSettings.listenOn = {0x7F000001, 0};
    serverSettings.handshakeTimeout = std::chrono::milliseconds(1500);
    serverSettings.messageTimeout = std::chrono::milliseconds(500);
    serverSettings.idleTimeout = std::chrono::milliseconds(5000);
    serverSettings.outputLimit = 256 * 1024;
}

// The server goes first, so no session outlives the runtime, which then stops without waiting.
remoteStation::~remoteStation() {
    server.reset();
    if (runtime) runtime->stop(std::chrono::milliseconds(0));
    runtime.reset();
}

// The security flags are written before the station loads. Every user shares the same password; u1
// keeps the level addUser gives it. The runtime starts before the server, so its queue is already
// running when the first client connects.
void remoteStation::serve(const std::vector<std::pair<std::string, int>>& options) {
    for (const auto& [name, value] : options) settings->writeNumber("Security", name, value);
    ASSERT_EQ(load(stationText, "served.stn").code, gloadCode::ok);
    security = std::make_unique<gsecurity>(gsecurityServices{ui, events, *settings, freshFolder("users") / "users"});
    for (int level = 1; level <= 4; ++level) {
        const std::string name = "u" + std::to_string(level);
        ASSERT_EQ(security->addUser(name, password, password).outcome, guserOutcome::done);
        if (level > 1) {
            ASSERT_EQ(security->setUserLevel(name, level).outcome, guserOutcome::done);
        }
    }
    runtime = std::make_unique<gstationRuntime>(*station, gruntimeServices{events, nullptr, nullptr, security.get(), &console});
    server = std::make_unique<gstationServer>(gserverServices{*station, *runtime, security.get(), console}, serverSettings);
    runtime->start();
    server->start();
}

// Uses the port the server actually bound, and allows 5 s for the handshake.
gsessionOptions remoteStation::sessionAt(uint32_t version) const {
    gsessionOptions options;
    options.station = {0x7F000001, server->port()};
    options.version = version;
    options.handshakeTimeout = std::chrono::seconds(5);
    return options;
}

std::unique_ptr<remoteCopy> remoteStation::connect(uint32_t version) { return connect(sessionAt(version)); }

// Connects before following, so the follow thread starts on a session that has already shaken
// hands.
std::unique_ptr<remoteCopy> remoteStation::connect(gsessionOptions options) {
    auto remote = std::make_unique<remoteCopy>(gstationServices{ui, events, *settings}, std::move(options));
    remote->session->connect();
    remote->follow();
    return remote;
}

// untilDone blocks the caller until change has run on the runtime's queue.
void remoteStation::onQueue(const std::function<void()>& change) { runtime->queue().postJob(change, gjobWait::untilDone); }

gregister& remoteStation::reg(const char* name) { return *station->registers().find(gstr(name)); }

}  // namespace korval::test

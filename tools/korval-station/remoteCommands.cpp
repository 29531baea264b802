// korval-station watch and rts over the remote station protocol.
#include "remoteCommands.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "commandUsage.h"
#include "log/loggedEvent.h"
#include "passwordInput.h"
#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "registerWatch.h"
#include "registers/register.h"
#include "remote/remoteRequestClient.h"
#include "remote/peerMessages.h"
#include "remote/remoteSession.h"
#include "station/station.h"
#include "watchConsole.h"

namespace korval {

namespace {

// Why a connection ended, for the operator.
const char* faultText(fsocketError fault) {
    // fsocketCancelled is reported as refused credentials, and any fault not listed here gets the
    // generic text.
    switch (fault) {
    case fsocketPeerEnded: return "the station stopped serving";
    case fsocketLost: return "the connection was lost";
    case fsocketBadData: return "the station sent malformed data";
    case fsocketConnectFailed: return "no station answers there";
    case fsocketCancelled: return "the station refused the credentials";
    case fsocketTimedOut: return "the station did not answer in time";
    default: return "network fault";
    }
}

// The lines of the watch, one at a time on stdout.
class watchLines final : public gstationListener {
public:
    // The mutex keeps lines written by callers on different threads from interleaving; each line
    // is flushed at once so the watch can be read live through a pipe.
    void line(const std::string& text) {
        std::lock_guard lock(mutex_);
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    // The second argument is ignored; each change prints the register's full line as registerLine
    // builds it.
    void registerChanged(gregister& changed, uint8_t) override { line(registerLine(changed)); }
    void eventReceived(const gloggedEvent& event) override { line("event: " + std::string(event.text.view())); }
    void statusReceived(const gsignOnStatusMessage& status) override {
        using who = gsignOnStatusMessage::who;
        // There is no default case, so a who value outside these three prints nothing.
        switch (status.signedOn) {
        case who::nobody: return line("signed on: nobody");
        case who::someoneElse: return line("signed on elsewhere: " + std::string(status.name.view()));
        case who::you:
            return line("signed on: " + std::string(status.name.view()) + ", level " + std::to_string(status.level));
        }
    }
    void signOnAnswered(gsignOnAnswer answer) override {
        switch (answer) {
        // An accepted sign-on prints nothing, and both forced-out answers share one line.
        case gsignOnAnswer::accepted: return;
        case gsignOnAnswer::invalid: return line("sign-on refused: wrong name or password");
        case gsignOnAnswer::refused: return line("sign-on refused: a user of equal or higher level is signed on");
        case gsignOnAnswer::notAllowed: return line("sign-on refused: the station takes no remote sign-on");
        case gsignOnAnswer::forcedOut:
        case gsignOnAnswer::forcedOutLocally: return line("signed off: a user of higher level signed on");
        case gsignOnAnswer::expired: return line("signed off: the session expired");
        }
    }
    void commandEnded(const gcommandEnd& end) override {
        // The end is reported with its request id; a failure adds the error code and the script
        // line.
        const std::string command = "command " + std::to_string(end.requestId);
        switch (end.outcome) {
        case gcommandEnd::how::ended: return line(command + " ended");
        case gcommandEnd::how::failed:
            return line(command + " failed: error " + std::to_string(end.errorCode) + " line " +
                        std::to_string(end.line));
        case gcommandEnd::how::notPermitted: return line(command + " not permitted");
        }
    }
    // --user asked for the sign-on: forcing out a user of lower level is confirmed.
    void confirmationAsked(const gstr& name, const gsha1Digest&) override {
        line("signing on " + std::string(name.view()) + " forces out a user of lower level");
        // While session is still null the question is only printed and nothing is confirmed.
        if (session) session->confirmSignOn();
    }

    // Not owned: watchStation points it at its session before connecting.
    gremoteSession* session = nullptr;

private:
    std::mutex mutex_;
};

// "ack SCREEN", "signoff", "run PROGRAM"; others are named on stderr. A line that
// a remote command's question waits for is its answer. The thread that reads them
// may still wait for a line when the watch ends: it shares the session and the
// console, whose requests then fail as the connection is closed.
void readCommands(const std::shared_ptr<gremoteSession>& shared, const std::shared_ptr<gwatchConsole>& console) {
    // The thread holds its own shared_ptr to both the session and the console, so neither is
    // destroyed while this thread is still blocked in getline.
    gremoteSession& session = *shared;
    std::string command;
    while (std::getline(std::cin, command)) {
        // A line the console takes as the answer to a waiting question is consumed and not parsed
        // as a command.
        if (console->offer(command)) continue;
        try {
            // rfind at position 0 tests for a prefix: "run PUMP" sends the program name "PUMP",
            // which is what follows the four characters "run "; an empty line is ignored without a
            // message.
            if (command.rfind("run ", 0) == 0) {
                const uint32_t id = session.runCommand(remoteCommandId(gstr(std::string_view(command).substr(4))));
                writeLine(stderr, "korval-station: command " + std::to_string(id) + " sent");
            } else if (command.rfind("ack ", 0) == 0) {
                session.acknowledgeScreen(gstr(std::string_view(command).substr(4)));
            } else if (command == "signoff") {
                session.signOff();
            } else if (!command.empty()) {
                writeLine(stderr, "korval-station: unknown command " + command + " (ack SCREEN, signoff, run PROGRAM)");
            }
        } catch (fsocketError) {
            break;  // the connection ended; the main thread says why
        }
    }
    console->close();
}

}  // namespace

int watchStation(const gwatchOptions& options) {
    // SIGINT and SIGTERM are blocked before any thread starts, so both threads inherit the mask
    // and the signals are picked up only by sigtimedwait in the loop below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The password is read before connecting, so when none is given the command ends with status 1
    // without touching the network.
    std::string password;
    if (!options.user.empty()) {
        const std::optional<std::string> given = readPassword(("Password for " + options.user + ": ").c_str());
        if (!given) {
            writeLine(stderr, "korval-station: no password given");
            return 1;
        }
        password = *given;
    }
    gconsoleOperator console;
    gnullEventSink events;
    gsettingsStore machine = gsettingsStore::openMachine();
    // The local copy of the station gets a null event sink; the session fills it, and images are
    // not requested.
    gstation copy({console, events, machine});
    watchLines lines;
    gsessionOptions sessionOptions;
    sessionOptions.station = options.station;
    if (options.version) sessionOptions.version = options.version;
    sessionOptions.images = gwithImages::no;
    const auto commandConsole =
        std::make_shared<gwatchConsole>([&lines](const std::string& text) { lines.line(text); }, isatty(STDIN_FILENO) == 1);
    sessionOptions.console = commandConsole.get();
    const auto shared = std::make_shared<gremoteSession>(copy, sessionOptions, lines);
    gremoteSession& session = *shared;
    // Set before connect, so that confirmationAsked can already answer through the session.
    lines.session = &session;
    try {
        session.connect();
    } catch (fsocketError fault) {
        writeLine(stderr, "korval-station: " + options.station.text() + ": " + faultText(fault));
        return 1;
    }
    // The full table is printed once after connecting and before signing on; after that only
    // changes are printed, by lines.
    printRegisterValues(copy, stdout);
    if (!options.user.empty()) session.signOn(options.user, password);
    // The string's bytes are overwritten once the sign-on has been sent, so this copy of the
    // password does not stay in memory.
    std::fill(password.begin(), password.end(), '\0');

    std::atomic<bool> ended{false};
    fsocketError fault = fsocketLost;
    // follow runs on its own thread until the connection ends and stores the fault that ended it;
    // ended then lets the main loop stop waiting.
    std::thread follower([&] {
        fault = session.follow();
        ended = true;
    });
    // The reader is detached because getline can block indefinitely; it holds its own references
    // to the session and the console.
    std::thread(readCommands, shared, commandConsole).detach();
    bool interrupted = false;
    while (!ended.load()) {
        // The wait is cut into 100 ms slices: a signal breaks out at once, and otherwise ended is
        // checked about ten times a second.
        const timespec slice{0, 100 * 1000 * 1000};
        if (sigtimedwait(&signals, nullptr, &slice) > 0) {
            interrupted = true;
            break;
        }
    }
    // Closing the console and the session lets follow return, so join does not hang; after an
    // interrupt the fault is not reported and the status is 0.
    commandConsole->close();
    session.close();
    follower.join();
    if (interrupted) return 0;
    writeLine(stderr, "korval-station: " + options.station.text() + ": " + faultText(fault));
    // A station that stopped serving counts as a normal end with status 0; any other fault gives
    // 1.
    return fault == fsocketPeerEnded ? 0 : 1;
}

int sendRequest(const gsocketAddress& station, const std::string& program, const std::vector<std::string>& parameters) {
    // The request carries id 1 and the program name; each parameter is appended as a gstr.
    gremoteRequest request{1, gstr(std::string_view(program)), {}};
    for (const std::string& parameter : parameters) request.parameters.emplace_back(std::string_view(parameter));
    bool failed = false;
    try {
        // Replies arrive through the callback, with a 30-second limit passed to sendRemoteRequest.
        // Answers go to stdout. Error answers and failures go to stderr as sent, and refusals go
        // there prefixed with the program name. Any of these three makes the status 1.
        sendRemoteRequest(station, request, [&](const gremoteReply& reply) {
            const std::string text(reply.text.view());
            switch (reply.kind) {
            case greplyKind::answer: std::printf("%s\n", text.c_str()); break;
            case greplyKind::errorAnswer:
            case greplyKind::failed:
                failed = true;
                writeLine(stderr, text);
                break;
            case greplyKind::refused:
                failed = true;
                writeLine(stderr, "korval-station: " + program + ": " + text);
                break;
            case greplyKind::ended: break;
            }
        }, std::chrono::seconds(30));
    } catch (fsocketError fault) {
        writeLine(stderr, "korval-station: " + station.text() + ": " + faultText(fault));
        return 1;
    }
    // stdout is flushed because the answers were written with printf.
    std::fflush(stdout);
    return failed ? 1 : 0;
}

}  // namespace korval

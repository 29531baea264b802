// korval-station users list|add|passwd|remove|level|period|check: user
// administration through the core's checks, with their messages on stderr.
#include "usersCommand.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "commandUsage.h"
#include "passwordInput.h"
#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "users/security.h"

namespace korval {

namespace {

// Exit status for a refusal reported by the core, kept apart from badUsage so that scripts can
// tell a refused change from a malformed command line.
constexpr int refused = 1;

constexpr const char* usageText =
    "usage: korval-station users list\n"
    "       korval-station users add NAME             password and verification on stdin\n"
    "       korval-station users passwd NAME          new password and verification on stdin\n"
    "       korval-station users remove NAME\n"
    "       korval-station users level NAME LEVEL     1 to 4\n"
    "       korval-station users period NAME MINUTES  0: never signed off automatically\n"
    "       korval-station users check NAME           password on stdin; exit 0 when it matches\n";

// The message of a refusal, and why the file was not written when it was not.
int report(const guserChange& change) {
    if (change.outcome == guserOutcome::done) return 0;
    std::string message(messageOf(change.outcome).text);
    if (!change.saveFault.empty()) message += " (" + change.saveFault + ")";
    writeLine(stderr, message);
    return refused;
}

bool readNumber(const char* text, long long& number) {
    // errno is cleared first so that a stale value left by an earlier call cannot reject a good
    // number.
    char* end = nullptr;
    errno = 0;
    number = std::strtoll(text, &end, 10);
    // Accepts only a non-empty text that strtoll consumes entirely without a range error: "12x"
    // and "" fail, while "-3" and " 7" pass because strtoll takes a sign and leading whitespace.
    return *text && !*end && errno == 0;
}

int list(const gsecurity& security) {
    // One tab-separated line per user: name, level, sign-on period in milliseconds, and "built-in"
    // only for built-in users.
    for (const guserListing& user : security.users()) {
        std::printf("%s\t%d\t%d%s\n", user.name.c_str(), user.level, user.signOnPeriodMs, user.builtIn ? "\tbuilt-in" : "");
    }
    return 0;
}

// A password and its verification, each a line of stdin.
template <class Change>
int withNewPassword(const char* prompt, const char* verifyPrompt, Change change) {
    const std::optional<std::string> password = readPassword(prompt);
    // The verification is read only after a password was read, so a missing first line fails
    // without a second read, and change is never called then.
    const std::optional<std::string> verification = password ? readPassword(verifyPrompt) : std::nullopt;
    if (!verification) {
        std::fputs("korval-station: a password and its verification are read from stdin, a line each\n", stderr);
        return badUsage;
    }
    // Both strings go to the core unchanged; comparing them is left to the change.
    return report(change(*password, *verification));
}

int check(const gsecurity& security, const char* name) {
    const std::optional<std::string> password = readPassword("Mot de passe : ");
    if (!password) {
        std::fputs("korval-station: the password is read from stdin\n", stderr);
        return badUsage;
    }
    // Matching exits 0 silently; a mismatch prints the same message as a failed sign-on.
    if (security.checkPassword(name, *password)) return 0;
    writeLine(stderr, userMessage::invalidSignOn.text);
    return refused;
}

int act(gsecurity& security, std::string_view action, char** operands, int count) {
    // "list" takes no operands; "list NAME" falls through every branch and ends in the usage
    // answer.
    if (action == "list" && count == 0) return list(security);
    if (count < 1) return answerUsage(usageText);
    const char* name = operands[0];
    // These four actions take exactly one operand; with a second operand they fall through to the
    // numeric actions and, matching neither, get the usage answer.
    if (count == 1) {
        if (action == "add") {
            return withNewPassword("Mot de passe : ", "Vérifier mot de passe : ",
                                   [&](const std::string& p, const std::string& v) { return security.addUser(name, p, v); });
        }
        if (action == "passwd") {
            return withNewPassword("Nouveau mot de passe : ", "Vérifier nouveau mot de passe : ",
                                   [&](const std::string& p, const std::string& v) {
                                       return security.resetPassword(name, p, v);
                                   });
        }
        if (action == "remove") return report(security.removeUser(name));
        if (action == "check") return check(security, name);
    }
    long long number = 0;
    // Every remaining action needs NAME plus one whole number.
    if (count != 2 || !readNumber(operands[1], number)) return answerUsage(usageText);
    // Clamping before the cast keeps large inputs out of 1..4: 4294967297 would become 1 as an
    // int32_t, but it is clamped to 5 first.
    if (action == "level") return report(security.setUserLevel(name, static_cast<int32_t>(std::clamp(number, -1LL, 5LL))));
    // Magnitudes above one billion minutes are answered with usage and never reach the core;
    // negative values within the bound are passed on.
    if (action == "period" && std::llabs(number) <= 1'000'000'000) {
        return report(security.setSignOnPeriod(name, std::chrono::minutes(number)));
    }
    return answerUsage(usageText);
}

}  // namespace

int usersCommand(int argc, char** argv) {
    if (asksForHelp(argc, argv)) return answerUsage(usageText, true);
    // argv[2] is the action and argv[3] onwards are its operands, so fewer than three arguments
    // means no action was given.
    if (argc < 3) return answerUsage(usageText);
    gconsoleOperator console;
    gnullEventSink events;
    gsettingsStore machine = gsettingsStore::openMachine();
    // The console, event sink and machine settings store live on this frame for the whole action
    // that security performs.
    gsecurity security({console, events, machine});
    return act(security, argv[2], argv + 3, argc - 3);
}

}  // namespace korval

// The dispatch of a request on its first character, and the commands the line
// answers itself.
#include "uplink/uplinkCommands.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/operatorOperations.h"
#include "station/request.h"
#include "station/station.h"
#include "uplink/programAnswer.h"
#include "users/security.h"

namespace korval {

namespace {

guplinkReply ack(std::string text = {}) { return {greplyKind::ack, std::move(text)}; }
guplinkReply nak(std::string_view text) { return {greplyKind::nak, std::string(text)}; }

// A name as the reply frame may carry it: the ':' that ends it is the only one,
// and characters a frame cannot carry are shown as '?'.
std::string frameName(std::string_view name) {
    std::string shown(name);
    for (char& c : shown) {
        // The colon is replaced before the printable check, so a name "a:b" is shown as "a-b" and
        // the ':' written after it stays the only one.
        if (c == ':') c = '-';
        if (!isRerozPrintable(static_cast<uint8_t>(c))) c = '?';
    }
    return shown;
}

// The REQUEST declarations with the letter, in declaration order.
std::vector<const grequest*> candidatesFor(const gstation& station, char letter) {
    std::vector<const grequest*> found;
    for (const grequest* request : station.requestsInOrder()) {
        // Undefined declarations are skipped; keeping declaration order lets declaredCommand
        // choose the first candidate that matches whole.
        if (request->isDefined() && request->letter() == letter) found.push_back(request);
    }
    return found;
}

// Why no candidate answers: PRM## when a fixed reply took all its forms and was
// sent more, and no other candidate got further; else PRM and one more than the
// most forms any candidate took.
std::string mismatchText(const std::vector<const grequest*>& candidates, std::string_view parameters) {
    size_t furthest = 0;
    std::optional<size_t> overlongReply;  // the forms of the best fixed reply sent too much
    for (const grequest* candidate : candidates) {
        const gparameterMatch match = candidate->parameters().match(parameters);
        furthest = std::max(furthest, match.matched);
        // A fixed-reply candidate that took all its parts yet did not match whole was sent
        // characters beyond its last part.
        if (candidate->hasFixedReply() && match.matched == candidate->parameters().parts().size()) {
            overlongReply = std::max(overlongReply.value_or(0), match.matched);
        }
    }
    // Candidate A has a fixed reply and matches both of its 2 parts, B matches 1: furthest is 2
    // and so is overlongReply, giving "PRM##". Had B matched 3, furthest would be 3, giving
    // "PRM04".
    if (overlongReply && *overlongReply == furthest) return std::string(rerozText::tooLong);
    return parameterMismatchText(furthest + 1);
}

}  // namespace

void guplinkCommands::attach(const guplinkStation* station) {
    // Assigned under the lock, so attach waits until a command holding the station releases it.
    station_.withLocked([&](const guplinkStation*& attached) { attached = station; });
}

std::optional<guplinkReply> guplinkCommands::answer(const guplinkLineIdentity& line, const guplinkRequest& request,
                                                    const std::function<bool()>& stopping) {
    // Empty data has no first character to dispatch on.
    if (request.data.empty()) return nak(rerozText::noHandler);
    // Checked before dispatch, so an overlong request gets "PRM##" whatever its letter.
    if (request.overlong) return nak(rerozText::tooLong);
    const std::string_view data = request.data;
    // 'U' and 'A' are answered by the line itself and never reach the REQUEST declarations.
    switch (data.front()) {
        case 'U': return userCommand(line, data);
        case 'A': return acknowledge(line, data);
        default: return declaredCommand(data, stopping);
    }
}

void guplinkCommands::signOffLine(const std::string& port) {
    if (security_) security_->signOff(gsignOnSource::uplink(port));
}

std::string guplinkCommands::sessionText(const guplinkLineIdentity& line) const {
    if (!security_) return "-";
    const gsecurityStatus status = security_->status();
    if (!status.signedOn) return "-";
    const gsignedOnUser& user = *status.signedOn;
    switch (user.source.place) {
        case gsignOnPlace::local: return "L";
        case gsignOnPlace::remote: return "R";
        case gsignOnPlace::uplink: break;
    }
    // The user signed on through another uplink port: shown as "N", without the name.
    if (user.source.port != line.port) return "N";
    // The level shown is the lower of the user's and the line's: user level 5 on a line of level 3
    // gives "U<name>:3".
    return "U" + frameName(user.name) + ":" + std::to_string(std::min(user.level, line.userLevel));
}

guplinkReply guplinkCommands::userCommand(const guplinkLineIdentity& line, std::string_view data) {
    if (data.size() == 1) return ack(sessionText(line));
    switch (data[1]) {
        case '-':
            // "U-" takes nothing after it.
            if (data.size() > 2) return nak(rerozText::tooLong);
            // Without security the sign-off is refused; any outcome other than signedOff answers
            // "USR".
            if (security_ && security_->signOff(gsignOnSource::uplink(line.port)) == gsignOffOutcome::signedOff) {
                return ack();
            }
            return nak(rerozText::userRefused);
        case 'R': return signOn(line, data.substr(2));
        default: return nak(rerozText::badUserRequest);
    }
}

// The sign-on text is the name, ':' and the password; the name ends at the first ':'.
guplinkReply guplinkCommands::signOn(const guplinkLineIdentity& line, std::string_view text) {
    const size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    if (name.empty()) return nak(rerozText::noUser);
    // Without a colon the whole text is the name and the password is empty.
    const std::string_view password = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    if (security_ && security_->signOn(name, password, gsignOnSource::uplink(line.port)) == gsignOnOutcome::signedOn) {
        return ack();
    }
    return nak(rerozText::userRefused);
}

guplinkReply guplinkCommands::acknowledge(const guplinkLineIdentity& line, std::string_view data) {
    // 'A' takes no parameters.
    if (data.size() > 1) return nak(rerozText::tooLong);
    return station_.withLocked([&](const guplinkStation* attached) {
        if (!attached) return nak(rerozText::noHandler);
        const goperationOutcome done =
            attached->operations.acknowledgeAll(goperationSource::uplink(line.port, line.userLevel)).get();
        // Unchanged, where nothing was left to acknowledge, also counts as acknowledged.
        const bool acknowledged = done == goperationOutcome::done || done == goperationOutcome::unchanged;
        return acknowledged ? ack() : nak(rerozText::userRefused);
    });
}

std::optional<guplinkReply> guplinkCommands::declaredCommand(std::string_view data,
                                                            const std::function<bool()>& stopping) {
    // Made before the lock so that the task started under it and the wait after it share the same
    // answer object.
    auto answer = std::make_shared<guplinkProgramAnswer>(events_);
    const std::optional<guplinkReply> immediate = station_.withLocked([&](const guplinkStation* attached) {
        if (!attached) return std::optional(nak(rerozText::noHandler));
        const std::vector<const grequest*> candidates = candidatesFor(attached->station, data.front());
        if (candidates.empty()) return std::optional(nak(rerozText::noHandler));
        const std::string_view parameters = data.substr(1);
        const auto matching = std::find_if(candidates.begin(), candidates.end(), [&](const grequest* candidate) {
            return candidate->parameters().match(parameters).whole;
        });
        if (matching == candidates.end()) return std::optional(nak(mismatchText(candidates, parameters)));
        const grequest& chosen = **matching;
        if (chosen.hasFixedReply()) return std::optional(ack(chosen.fixedReply()));
        // An empty optional tells the caller that a program was started and its answer must be
        // waited for.
        if (sclRerozRequestTask::start(chosen.program(), gstr(data), answer, attached->programConsole)) {
            return std::optional<guplinkReply>();
        }
        return std::optional(nak(rerozText::noHandler));
    });
    if (immediate) return immediate;
    // Waited for after the lock is released, so attach and other lines' commands are not held up
    // while the program runs.
    return answer->wait(stopping);
}

}  // namespace korval

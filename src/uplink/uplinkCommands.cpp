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
        if (c == ':') c = '-';
        if (!isRerozPrintable(static_cast<uint8_t>(c))) c = '?';
    }
    return shown;
}

// The REQUEST declarations with the letter, in name order.
std::vector<const grequest*> candidatesFor(gstation& station, char letter) {
    std::vector<const grequest*> found;
    station.requests().forEach([&](const grequest& request) {
        if (request.isDefined() && request.letter() == letter) found.push_back(&request);
    });
    std::sort(found.begin(), found.end(), [](const grequest* a, const grequest* b) { return a->name().compare(b->name()) < 0; });
    return found;
}

}  // namespace

void guplinkCommands::attach(const guplinkStation* station) {
    station_.withLocked([&](const guplinkStation*& attached) { attached = station; });
}

std::optional<guplinkReply> guplinkCommands::answer(const guplinkLineIdentity& line, const guplinkRequest& request,
                                                    const std::function<bool()>& stopping) {
    if (request.data.empty()) return nak(rerozText::noHandler);
    if (request.overlong) return nak(rerozText::tooLong);
    const std::string_view data = request.data;
    switch (data.front()) {
        case 'U': return userCommand(line, data);
        case 'A': return acknowledge(line, data);
        default: return programCommand(data, stopping);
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
    if (user.source.port != line.port) return "N";
    return "U" + frameName(user.name) + ":" + std::to_string(std::min(user.level, line.userLevel));
}

guplinkReply guplinkCommands::userCommand(const guplinkLineIdentity& line, std::string_view data) {
    if (data.size() == 1) return ack(sessionText(line));
    switch (data[1]) {
        case '-':
            if (data.size() > 2) return nak(rerozText::tooLong);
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
    const std::string_view password = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    if (security_ && security_->signOn(name, password, gsignOnSource::uplink(line.port)) == gsignOnOutcome::signedOn) {
        return ack();
    }
    return nak(rerozText::userRefused);
}

guplinkReply guplinkCommands::acknowledge(const guplinkLineIdentity& line, std::string_view data) {
    if (data.size() > 1) return nak(rerozText::tooLong);
    return station_.withLocked([&](const guplinkStation* attached) {
        if (!attached) return nak(rerozText::noHandler);
        const goperationOutcome done =
            attached->operations.acknowledgeAll(goperationSource::uplink(line.port, line.userLevel)).get();
        const bool acknowledged = done == goperationOutcome::done || done == goperationOutcome::unchanged;
        return acknowledged ? ack() : nak(rerozText::userRefused);
    });
}

std::optional<guplinkReply> guplinkCommands::programCommand(std::string_view data,
                                                            const std::function<bool()>& stopping) {
    auto answer = std::make_shared<guplinkProgramAnswer>(events_);
    const std::optional<guplinkReply> refusal = station_.withLocked([&](const guplinkStation* attached) {
        if (!attached) return std::optional(nak(rerozText::noHandler));
        const std::vector<const grequest*> candidates = candidatesFor(attached->station, data.front());
        if (candidates.empty()) return std::optional(nak(rerozText::noHandler));
        size_t furthest = 0;
        for (const grequest* candidate : candidates) {
            const gparameterMatch match = candidate->parameters().match(data.substr(1));
            if (match.whole) {
                if (sclRerozRequestTask::start(candidate->program(), gstr(data), answer, attached->programConsole)) {
                    return std::optional<guplinkReply>();
                }
                return std::optional(nak(rerozText::noHandler));
            }
            furthest = std::max(furthest, match.matched);
        }
        return std::optional(nak(parameterMismatchText(furthest + 1)));
    });
    if (refusal) return refusal;
    return answer->wait(stopping);
}

}  // namespace korval

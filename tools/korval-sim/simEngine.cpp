// The simulated equipment: request recognition, planned messages and faults.
#include "simEngine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "drivers/matchSequence.h"
#include "simFormat.h"

namespace korval {

namespace {

// Received bytes kept while no request matches them; past this the oldest go, so
// a request longer than keptBytes / 2 is never recognised.
constexpr size_t keptBytes = 4096;
// A flood sends floodChunk random bytes every floodPace.
constexpr size_t floodChunk = 64;
constexpr simDuration floodPace{1};
// One day, the limit the flood error message names.
constexpr double longestFloodSeconds = 86400;

// All-whitespace text gives an empty view. " ab \n" gives "ab".
std::string_view trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The first word of text, and text moved past it.
std::string_view firstWord(std::string_view& text) {
    // For text "set  temp 4", this returns "set" and leaves text as "temp 4".
    text = trimmed(text);
    size_t end = std::min(text.find_first_of(" \t"), text.size());
    std::string_view word = text.substr(0, end);
    text = trimmed(text.substr(end));
    return word;
}

bool readNumber(std::string_view text, double& out) {
    auto [stop, fault] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must parse. from_chars takes no leading '+' or space, so "12x" fails. "inf"
    // and "nan" parse but isfinite refuses them.
    return !text.empty() && fault == std::errc() && stop == text.data() + text.size() && std::isfinite(out);
}

std::string quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

}  // namespace

simEngine::simEngine(simRules rules, simClock::time_point now) { startRules(std::move(rules), now); }

// Rebuilds each value's state and schedules each periodic message one period from now. Reseeding
// from the rules' seed makes the same rules and inputs give the same random draws. Planned bytes,
// silence and flood are left as they are.
void simEngine::startRules(simRules rules, simClock::time_point now) {
    rules_ = std::move(rules);
    values_.clear();
    for (const simValueRule& rule : rules_.values) values_.emplace_back(rule, now);
    periodicNext_.clear();
    for (const simPeriodicRule& rule : rules_.periodic) periodicNext_.push_back(now + rule.period);
    random_.seed(rules_.seed);
}

void simEngine::receive(std::string_view bytes, simClock::time_point now) {
    // While silent, incoming bytes are dropped outright rather than buffered.
    if (silentAt(now)) return;
    received_.append(bytes);
    while (const simRequestRule* request = takeRequest()) answer(*request, now);
    // With 4100 bytes kept, 2052 go and the newest 2048 stay.
    if (received_.size() > keptBytes) received_.erase(0, received_.size() - keptBytes / 2);
}

// The request whose match ends first (the earlier rule on a tie), with the bytes
// up to its end taken out; null when none matches.
const simRequestRule* simEngine::takeRequest() {
    const simRequestRule* found = nullptr;
    uint32_t end = 0;
    for (const simRequestRule& request : rules_.requests) {
        const gbytePattern* sequence[] = {request.pattern.get()};
        gsequenceMatch match = matchSequence(sequence, received_, gmatchStart::anywhere, gmatchLast::lazy);
        // The strict < keeps the earlier rule when two matches end at the same byte.
        if (match.matched() && (!found || match.ends[0] < end)) {
            found = &request;
            end = match.ends[0];
        }
    }
    // Unmatched bytes before the match end are discarded with it.
    if (found) received_.erase(0, end);
    return found;
}

void simEngine::answer(const simRequestRule& request, simClock::time_point now) {
    switch (request.action) {
    case simAction::reply: return plan(render(request.reply, now), now + request.delay);
    case simAction::flood:
        // max keeps a shorter flood request from cutting a longer flood short. floodNext_ set to
        // now starts it at once.
        floodUntil_ = std::max(floodUntil_, now + request.delay);
        floodNext_ = now;
        return;
    case simAction::silence:
        silentUntil_ = std::max(silentUntil_, now + request.delay);
        // Clearing stops bytes received before the silence from matching a request later.
        received_.clear();
        return;
    }
}

std::string simEngine::render(const simTemplate& message, simClock::time_point now) {
    // Each value is shown once per message, however often the message names it.
    std::vector<std::optional<double>> shown(values_.size());
    std::string bytes;
    for (const simPiece& piece : message) {
        if (piece.value < 0) {
            bytes += piece.bytes;
            continue;
        }
        // The first use of a value in this message fills its cached reading, so repeats show the
        // same number.
        auto& value = shown[static_cast<size_t>(piece.value)];
        if (!value) value = values_[static_cast<size_t>(piece.value)].show(now, random_);
        appendFormatted(bytes, *value, piece.format);
    }
    return bytes;
}

// Loss and garbling strike here, on replies and periodic messages alike.
void simEngine::plan(std::string bytes, simClock::time_point at) {
    // Loss drops the whole message and is decided before garbling.
    if (chance(rules_.lossPercent)) return;
    if (!bytes.empty() && chance(rules_.garblePercent)) {
        size_t where = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random_);
        // XOR with 1 to 255 always changes the chosen byte.
        bytes[where] = static_cast<char>(bytes[where] ^ std::uniform_int_distribution<int>(1, 255)(random_));
    }
    // upper_bound places the entry after all others with the same time, so messages due together
    // go in the order they were planned.
    auto after = std::upper_bound(planned_.begin(), planned_.end(), at,
                                  [](simClock::time_point t, const planned& p) { return t < p.at; });
    planned_.insert(after, {at, std::move(bytes)});
}

bool simEngine::chance(double percent) {
    // A percent of 0 or less draws nothing, leaving the random sequence untouched. 100 or more
    // always hits, since draws fall below 100.
    return percent > 0 && std::uniform_real_distribution<double>(0, 100)(random_) < percent;
}

std::string simEngine::takeDue(simClock::time_point now) {
    std::string out;
    takePlanned(now, out);
    // Replies already due go out before this call's periodic messages, and flood bytes come last.
    takePeriodic(now, out);
    takeFlood(now, out);
    return out;
}

// A silent engine lets what falls due go unsent.
void simEngine::takePlanned(simClock::time_point now, std::string& out) {
    // planned_ is sorted by time, so the due entries form its front.
    auto due = std::find_if(planned_.begin(), planned_.end(), [now](const planned& p) { return p.at > now; });
    for (auto p = planned_.begin(); p != due && !silentAt(now); ++p) out += p->bytes;
    planned_.erase(planned_.begin(), due);
}

void simEngine::takePeriodic(simClock::time_point now, std::string& out) {
    for (size_t i = 0; i < periodicNext_.size(); ++i) {
        simClock::time_point& next = periodicNext_[i];
        if (next > now) continue;
        const simPeriodicRule& rule = rules_.periodic[i];
        // Period 10, next 100, now 125: (25 / 10 + 1) * 10 = 30, so next becomes 130 and 110 and
        // 120 are skipped. The schedule advances even while silent.
        next += ((now - next) / rule.period + 1) * rule.period;  // periods missed are not made up
        if (silentAt(now)) continue;
        // Planned for now and taken at once, so unless lost it goes out in this call, along with
        // any other planned bytes due.
        plan(render(rule.message, now), now);
        takePlanned(now, out);
    }
}

// floodNext_ always moves on when due, so nextDue() never stays in the past.
void simEngine::takeFlood(simClock::time_point now, std::string& out) {
    // Nothing to do before the next chunk, or once the flood has ended.
    if (now < floodNext_ || floodNext_ >= floodUntil_) return;
    // Past the end, floodNext_ meets floodUntil_, which ends the flood for nextDue and this
    // function.
    if (now >= floodUntil_) {
        floodNext_ = floodUntil_;
        return;
    }
    floodNext_ = now + floodPace;
    if (silentAt(now)) return;
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t i = 0; i < floodChunk; ++i) out += static_cast<char>(byte(random_));
}

simClock::time_point simEngine::nextDue() const {
    simClock::time_point next = simClock::time_point::max();
    // When nothing is pending, the result stays time_point::max().
    if (!planned_.empty()) next = planned_.front().at;
    for (simClock::time_point at : periodicNext_) next = std::min(next, at);
    if (floodNext_ < floodUntil_) next = std::min(next, floodNext_);
    return next;
}

std::string simEngine::command(std::string_view line, simClock::time_point now) {
    std::string_view rest = line;
    std::string_view verb = firstWord(rest);
    // load takes the rest of the line as its path, spaces included.
    if (verb == "load") return load(rest, now);
    if (verb != "set" && verb != "release" && verb != "silent" && verb != "flood") {
        return "error: unknown command " + quoted(verb);
    }
    std::string_view first = firstWord(rest);
    std::string_view second = firstWord(rest);
    // The other verbs take at most two words, so a third is refused here.
    if (!rest.empty()) return "error: unexpected " + quoted(rest);
    if (verb == "set" && !second.empty()) return setValue(first, second);
    if (verb == "release" && !first.empty() && second.empty()) return releaseValue(first);
    // A bare "silent" passes an empty word, which setSilent refuses.
    if (verb == "silent" && second.empty()) return setSilent(first);
    if (verb == "flood" && !first.empty() && second.empty()) return flood(first, now);
    return "error: usage: set NAME VALUE | release NAME | silent on|off | load RULES | flood SECONDS";
}

std::string simEngine::setValue(std::string_view name, std::string_view number) {
    int index = rules_.valueIndex(name);
    if (index < 0) return "error: no value named " + quoted(name);
    double value = 0;
    if (!readNumber(number, value)) return "error: " + quoted(number) + " is not a number";
    values_[static_cast<size_t>(index)].hold(value);
    return "ok";
}

std::string simEngine::releaseValue(std::string_view name) {
    int index = rules_.valueIndex(name);
    if (index < 0) return "error: no value named " + quoted(name);
    values_[static_cast<size_t>(index)].release();
    return "ok";
}

std::string simEngine::setSilent(std::string_view state) {
    if (state != "on" && state != "off") return "error: silent takes on or off";
    silent_ = state == "on";
    silentUntil_ = {};  // "off" ends a request's silence too
    if (silent_) received_.clear();
    return "ok";
}

// New rules start afresh: values from their rules (held ones released), periods
// from now. Silence, a flood in progress and replies already planned stay.
std::string simEngine::load(std::string_view path, simClock::time_point now) {
    // A failed parse returns before startRules, so the running rules stay.
    if (path.empty()) return "error: load takes the path of a rules file";
    simRules rules;
    simRulesParse parse = loadSimRules(std::string(path), rules);
    if (!parse.ok) {
        std::string where = std::string(path) + (parse.line ? ":" + std::to_string(parse.line) : "");
        return "error: " + where + ": " + parse.message;
    }
    startRules(std::move(rules), now);
    // Partial requests built up against the old rules are dropped.
    received_.clear();
    return "ok";
}

std::string simEngine::flood(std::string_view seconds, simClock::time_point now) {
    double length = 0;
    if (!readNumber(seconds, length) || length < 0 || length > longestFloodSeconds) {
        return "error: " + quoted(seconds) + " is not a number of seconds from 0 to 86400";
    }
    // The end is replaced, not extended as a request's flood is. "flood 0" makes floodNext_ equal
    // floodUntil_, which ends a running flood. duration_cast truncates any fraction finer than
    // simDuration.
    floodUntil_ = now + std::chrono::duration_cast<simDuration>(std::chrono::duration<double>(length));
    floodNext_ = now;
    return "ok";
}

}  // namespace korval

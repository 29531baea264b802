// Reading a rules file: one rule a line, words separated by blanks, quoted texts
// with backslash escapes; a "#" outside quotes starts a comment. Every fault names
// its line and what is wrong; nothing here throws on bad input.
#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>

#include "simRules.h"
#include "simTemplateParser.h"

namespace korval {

// Linear search that returns the first match; value rules refuse a repeated name, so the match is
// unique.
int simRules::valueIndex(std::string_view name) const {
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

namespace {

// Every duration read is capped at a day, 86,400,000 ms.
constexpr simDuration longestDuration = std::chrono::hours(24);
constexpr size_t longestName = 64;

// The quoted flag keeps a quoted "value" apart from the keyword value, since the readers of words
// refuse quoted tokens.
struct simToken {
    std::string text;  // a quoted text without its quotes, escapes not yet decoded
    bool quoted = false;
};

// The carriage return counts as a blank, and lines are split only on '\n', so files with CRLF line
// ends parse the same.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The quoted text starting at line[at] (its opening quote); at ends past the closing one.
bool quotedToken(std::string_view line, size_t& at, simToken& token) {
    // A backslash skips the character after it, so \" does not close the text; the escapes are
    // left for the pattern and template parsers to decode.
    size_t end = at + 1;
    while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
    if (end >= line.size()) return false;
    token = {std::string(line.substr(at + 1, end - at - 1)), true};
    at = end + 1;
    return true;
}

// A bare word stops at a blank or a quote, so ab"c" gives the two tokens ab and c; '#' starts a
// comment only where a token would begin, so a#b stays one word.
bool splitLine(std::string_view line, std::vector<simToken>& tokens, std::string& error) {
    size_t at = 0;
    while (true) {
        while (at < line.size() && isBlank(line[at])) ++at;
        // The end of the line or a comment ends the tokens with success, so a blank line gives
        // none.
        if (at >= line.size() || line[at] == '#') return true;
        simToken token;
        if (line[at] == '"') {
            if (!quotedToken(line, at, token)) {
                error = "missing closing quote";
                return false;
            }
        } else {
            size_t end = at;
            while (end < line.size() && !isBlank(line[end]) && line[end] != '"') ++end;
            token.text = line.substr(at, end - at);
            at = end;
        }
        tokens.push_back(std::move(token));
    }
}

// The whole word must be the number and it must be finite, so "12V", "inf" and "nan" are refused.
bool readNumber(std::string_view word, double& out) {
    const char* end = word.data() + word.size();
    auto [stop, fault] = std::from_chars(word.data(), end, out);
    return fault == std::errc() && stop == end && std::isfinite(out);
}

// A number and its unit: "ms", "s" or "min"; from 0 up to a day.
bool readDuration(std::string_view word, simDuration& out) {
    // find_last_of answers npos when there is no digit or dot, and npos + 1 wraps to 0. For "1.5s"
    // the number ends at 3, the unit is "s", and 1.5 × 1000 gives 1500 ms; a word without a unit
    // such as "20" gets scale 0 and fails.
    size_t digits = word.find_last_of("0123456789.") + 1;
    if (digits == 0) return false;
    std::string_view unit = word.substr(digits);
    double scale = unit == "ms" ? 1 : unit == "s" ? 1000 : unit == "min" ? 60000 : 0;
    double amount = 0;
    if (scale == 0 || !readNumber(word.substr(0, digits), amount) || amount < 0) return false;
    // Rounded to whole milliseconds, so "0.4ms" reads as 0.
    double milliseconds = std::round(amount * scale);
    if (milliseconds > static_cast<double>(longestDuration.count())) return false;
    out = simDuration(static_cast<int64_t>(milliseconds));
    return true;
}

bool readPercent(std::string_view word, double& out) {
    // Only "N%" with N from 0 to 100 passes, e.g. "12.5%" gives 12.5; a lone "%" fails in
    // readNumber.
    if (word.empty() || word.back() != '%') return false;
    return readNumber(word.substr(0, word.size() - 1), out) && out >= 0 && out <= 100;
}

bool isName(std::string_view word) {
    if (word.empty() || word.size() > longestName || std::isdigit(static_cast<unsigned char>(word[0]))) return false;
    for (char c : word) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

std::string quote(std::string_view word) { return "\"" + std::string(word) + "\""; }

// One line's words, read left to right; each reader leaves a message in error_.
class ruleLine {
public:
    // The parser writes into the rules under construction, so a value accepted on one line is
    // found by valueIndex from messages on later lines.
    ruleLine(std::vector<simToken> tokens, simRules& rules) : tokens_(std::move(tokens)), rules_(rules) {}
    bool parse(std::string& error);

private:
    bool ruleAfter(const std::string& keyword);
    bool value();
    bool valueArguments(simValueRule& rule);
    bool valueOption(simValueRule& rule);
    bool checkValue(const simValueRule& rule);
    bool request();
    bool replyDelay(simDuration& delay);
    bool periodic();
    bool settings();

    bool atEnd() const { return at_ >= tokens_.size(); }
    bool word(std::string& out, const char* what);
    bool quoted(std::string& out, const char* what);
    bool number(double& out, const char* what);
    bool duration(simDuration& out, const char* what);
    bool message(simTemplate& out);
    // Always false, so readers write return fail(...) or chain it after ||.
    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    std::vector<simToken> tokens_;
    size_t at_ = 0;
    simRules& rules_;
    std::string error_;
};

// The caller passes at least one token. The settings keywords are not skipped here, since settings
// reads each name itself; any token left after the rule is an error, and error is written only on
// failure.
bool ruleLine::parse(std::string& error) {
    const std::string& keyword = tokens_[0].text;
    bool done = tokens_[0].quoted ? fail("a rule begins with a word, not a quoted text")
                : keyword == "loss" || keyword == "garble" || keyword == "seed" ? settings()
                                                                               : ruleAfter(keyword);
    if (done && !atEnd()) done = fail("unexpected " + quote(tokens_[at_].text) + " at the end of the rule");
    if (!done) error = error_;
    return done;
}

bool ruleLine::ruleAfter(const std::string& keyword) {
    ++at_;
    if (keyword == "value") return value();
    if (keyword == "on") return request();
    if (keyword == "every") return periodic();
    return fail("unknown rule " + quote(keyword) + " (value, on, every, loss, garble, seed)");
}

// Quoted tokens are refused, so a quoted text never stands for a keyword, name or number.
bool ruleLine::word(std::string& out, const char* what) {
    if (atEnd()) return fail(std::string("missing ") + what);
    if (tokens_[at_].quoted) return fail(std::string("expected ") + what + ", found a quoted text");
    out = tokens_[at_++].text;
    return true;
}

bool ruleLine::quoted(std::string& out, const char* what) {
    if (atEnd() || !tokens_[at_].quoted) return fail(std::string("expected ") + what + " in double quotes");
    out = tokens_[at_++].text;
    return true;
}

bool ruleLine::number(double& out, const char* what) {
    std::string text;
    if (!word(text, what)) return false;
    return readNumber(text, out) || fail(quote(text) + " is not a number (" + what + ")");
}

bool ruleLine::duration(simDuration& out, const char* what) {
    std::string text;
    if (!word(text, what)) return false;
    return readDuration(text, out) || fail(quote(text) + " is not a duration such as 20ms, 2s or 1min, up to a day");
}

// The raw text still has its escapes; parseSimTemplate decodes them and looks names up in the
// rules read so far.
bool ruleLine::message(simTemplate& out) {
    std::string raw, error;
    if (!quoted(raw, "a message")) return false;
    return parseSimTemplate(raw, rules_, out, error) || fail(error);
}

// value NAME KIND ARGUMENTS [step S] [start X] [every PERIOD]
bool ruleLine::value() {
    // A rule is added only after its name, arguments, options and bounds all pass.
    simValueRule rule;
    if (!word(rule.name, "a value name")) return false;
    if (!isName(rule.name)) return fail(quote(rule.name) + " is not a value name (letters, digits and _)");
    if (rules_.valueIndex(rule.name) >= 0) return fail("value " + quote(rule.name) + " declared twice");
    if (!valueArguments(rule)) return false;
    // Options may come in any order and may repeat; the last one wins, so "step 1 step 2" leaves
    // step 2.
    while (!atEnd()) {
        if (!valueOption(rule)) return false;
    }
    if (!checkValue(rule)) return false;
    rules_.values.push_back(rule);
    return true;
}

bool ruleLine::valueArguments(simValueRule& rule) {
    std::string kind;
    if (!word(kind, "a value kind")) return false;
    static const std::pair<const char*, simValueKind> kinds[] = {{"fixed", simValueKind::fixed},
                                                                 {"counter", simValueKind::counter},
                                                                 {"ramp", simValueKind::ramp},
                                                                 {"walk", simValueKind::walk},
                                                                 {"toggle", simValueKind::toggle}};
    auto found = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& k) { return kind == k.first; });
    if (found == std::end(kinds)) return fail("unknown value kind " + quote(kind) + " (fixed, counter, ramp, walk, toggle)");
    rule.kind = found->second;
    if (rule.kind == simValueKind::fixed) {
        if (!number(rule.low, "the value")) return false;
        rule.high = rule.start = rule.low;
        return true;
    }
    if (!number(rule.low, "the first bound") || !number(rule.high, "the second bound")) return false;
    // A walk starts midway, so walk 10 20 starts at 15; the other kinds start at their first
    // bound.
    rule.start = rule.kind == simValueKind::walk ? (rule.low + rule.high) / 2 : rule.low;
    return true;
}

bool ruleLine::valueOption(simValueRule& rule) {
    std::string option;
    if (!word(option, "an option")) return false;
    // every suits each kind but fixed; step and start suit only counter, ramp and walk, so a
    // toggle takes only every.
    bool moves = rule.kind != simValueKind::fixed;
    bool steps = moves && rule.kind != simValueKind::toggle;
    if (option == "every" && moves) return duration(rule.period, "the period");
    if (option == "step" && steps) return number(rule.step, "the step");
    if (option == "start" && steps) return number(rule.start, "the start");
    return fail("unexpected " + quote(option) + " in this value rule");
}

bool ruleLine::checkValue(const simValueRule& rule) {
    // Runs after the options, so a start option is checked against the bounds: counter 0 10 start
    // 12 fails. A toggle's bounds are not checked and may come in either order.
    bool bounded = rule.kind != simValueKind::fixed && rule.kind != simValueKind::toggle;
    if (!bounded) return true;
    if (!(rule.low < rule.high)) return fail("the first bound must be below the second");
    if (!(rule.step > 0)) return fail("the step must be above 0");
    if (rule.start < rule.low || rule.start > rule.high) return fail("the start must lie between the bounds");
    return true;
}

// on "PATTERN" reply "MESSAGE" [delay D]  |  on "PATTERN" flood D  |  on "PATTERN" silent D
bool ruleLine::request() {
    std::string raw, action;
    if (!quoted(raw, "a request pattern")) return false;
    auto pattern = std::make_shared<gbytePattern>();
    uint32_t position = 0;
    // The pattern is wrapped back in quotes for parsePattern, and the rule is kept only when the
    // result is fieldLast; a missing malformation text falls back to a general message.
    gpatternParse parse = parsePattern(gstr("\"" + raw + "\""), position, gpatternVariant::full, *pattern);
    if (parse.result != fieldLast) return fail(parse.malformation ? parse.malformation : "malformed pattern");
    simRequestRule rule;
    rule.pattern = std::move(pattern);
    if (!word(action, "reply, flood or silent")) return false;
    // flood and silent keep how long they last in delay; a reply's delay is optional and stays 0
    // when absent.
    if (action == "flood" || action == "silent") {
        rule.action = action == "flood" ? simAction::flood : simAction::silence;
        if (!duration(rule.delay, "how long it lasts")) return false;
    } else if (action == "reply") {
        if (!message(rule.reply)) return false;
        if (!atEnd() && !replyDelay(rule.delay)) return false;
    } else {
        return fail("expected reply, flood or silent, found " + quote(action));
    }
    rules_.requests.push_back(std::move(rule));
    return true;
}

bool ruleLine::replyDelay(simDuration& delay) {
    std::string option;
    if (!word(option, "delay")) return false;
    if (option != "delay") return fail("unexpected " + quote(option) + " after the reply");
    return duration(delay, "the delay");
}

// every PERIOD send "MESSAGE"
bool ruleLine::periodic() {
    simPeriodicRule rule;
    std::string send;
    if (!duration(rule.period, "the period")) return false;
    // Durations round to whole milliseconds, so "every 0.2ms" also reads as 0 and is refused here.
    if (rule.period.count() == 0) return fail("the period must be above 0");
    if (!word(send, "send")) return false;
    if (send != "send") return fail("expected send, found " + quote(send));
    if (!message(rule.message)) return false;
    rules_.periodic.push_back(std::move(rule));
    return true;
}

// loss P%, garble P%, seed N, in any number and order on one line.
bool ruleLine::settings() {
    // Name and amount come in pairs, so "loss 5% seed 7" sets both and an odd word count fails
    // with a missing amount; a repeated setting keeps the last.
    while (!atEnd()) {
        std::string name, amount;
        if (!word(name, "a setting") || !word(amount, "its amount")) return false;
        if (name == "seed") {
            // from_chars into uint32_t refuses a sign and anything above 4294967295.
            auto [stop, fault] = std::from_chars(amount.data(), amount.data() + amount.size(), rules_.seed);
            if (fault != std::errc() || stop != amount.data() + amount.size()) return fail(quote(amount) + " is not a seed (0 to 4294967295)");
        } else if (name == "loss" || name == "garble") {
            double& percent = name == "loss" ? rules_.lossPercent : rules_.garblePercent;
            if (!readPercent(amount, percent)) return fail(quote(amount) + " is not a rate from 0% to 100%");
        } else {
            return fail("unknown setting " + quote(name) + " (loss, garble, seed)");
        }
    }
    return true;
}

}  // namespace

// Rules build in a local copy, so out is left untouched when any line fails; the result then names
// that line, counted from 1, with the message from splitLine or the rule.
simRulesParse parseSimRules(std::string_view text, simRules& out) {
    simRules rules;
    simRulesParse result;
    size_t from = 0;
    while (from < text.size()) {
        // The last line needs no '\n': find answers npos, which is clamped to the text's end; a
        // text ending in '\n' stops without an extra empty line.
        size_t end = std::min(text.find('\n', from), text.size());
        ++result.line;
        std::vector<simToken> tokens;
        if (!splitLine(text.substr(from, end - from), tokens, result.message)) return result;
        // Lines that are blank or only a comment give no tokens and are skipped.
        if (!tokens.empty() && !ruleLine(std::move(tokens), rules).parse(result.message)) return result;
        from = end + 1;
    }
    out = std::move(rules);
    return {true, 0, {}};
}

simRulesParse loadSimRules(const std::string& path, simRules& out) {
    // Binary mode keeps the bytes as they are; a carriage return before each '\n' is taken as a
    // blank by splitLine.
    std::ifstream file(path, std::ios::binary);
    if (!file) return {false, 0, "cannot read the file"};
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return parseSimRules(text, out);
}

}  // namespace korval

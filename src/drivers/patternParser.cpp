// Reading a pattern value: where it starts and ends in the keyword's value (quoted
// or not), then its alternatives, elements and repetitions into a syntax tree,
// naming the first malformation found. Nesting depth is capped, so the recursion
// is bounded whatever the value holds.
#include <algorithm>
#include <string_view>

#include "drivers/bytePattern.h"
#include "drivers/patternSyntax.h"

namespace korval {

namespace {

constexpr int maximumGroupDepth = 32;

// One character of the pattern's text. An escaped one (quoted patterns only) is
// literal whatever byte it stands for.
struct gtoken {
    uint8_t byte = 0;
    bool escaped = false;
};

bool isRepetitionByte(uint8_t byte, gpatternVariant variant) {
    return byte == '*' || byte == '+' || byte == '?' || (byte == '{' && variant == gpatternVariant::full);
}

// The body of the pattern: between the quotes, or up to the comma without its
// trailing blanks. Escapes were checked when the closing quote was found.
class gpatternParser {
public:
    gpatternParser(std::string_view body, bool quoted, gpatternVariant variant)
        : body_(body), quoted_(quoted), variant_(variant) {}

    bool parse(std::vector<gsyntaxAlternative>& out);
    const char* malformation() const { return malformation_; }

private:
    bool atEnd() const { return at_ >= body_.size(); }
    bool atRaw(char c) const { return !atEnd() && body_[at_] == c; }  // a backslash is never c
    gtoken tokenAt(uint32_t at, uint32_t& next) const;
    gtoken take() { return tokenAt(at_, at_); }
    bool endsRun(gtoken token) const;
    bool fail(const char* why) {
        malformation_ = why;
        return false;
    }

    bool alternatives(std::vector<gsyntaxAlternative>& out, int depth);
    bool alternative(gsyntaxAlternative& out, int depth);
    bool element(gsyntaxElement& out, int depth);
    bool group(gsyntaxElement& out, int depth);
    bool set(gsyntaxElement& out);
    bool setItem(gbyteSet& set);
    void literalRun(gsyntaxElement& out);
    bool repetition(gsyntaxElement& out);
    bool count(gsyntaxElement& out);
    bool number(int32_t& out);

    std::string_view body_;
    bool quoted_;
    gpatternVariant variant_;
    uint32_t at_ = 0;
    const char* malformation_ = nullptr;
};

gtoken gpatternParser::tokenAt(uint32_t at, uint32_t& next) const {
    char byte = body_[at];
    uint32_t after = at;
    if (quoted_ && byte == '\\' && decodeEscape(body_, after, byte)) {
        next = after;
        return {static_cast<uint8_t>(byte), true};
    }
    next = at + 1;
    return {static_cast<uint8_t>(byte), false};
}

// Before anything that starts, ends or repeats an element.
bool gpatternParser::endsRun(gtoken token) const {
    if (token.escaped) return false;
    char c = static_cast<char>(token.byte);
    return patternClass(c) || c == '(' || c == ')' || c == '[' || c == '|' || isRepetitionByte(token.byte, variant_);
}

// At the top level the alternatives run to the end of the body.
bool gpatternParser::parse(std::vector<gsyntaxAlternative>& out) { return alternatives(out, 0); }

bool gpatternParser::alternatives(std::vector<gsyntaxAlternative>& out, int depth) {
    if (depth > maximumGroupDepth) return fail("malformed pattern (groups nested too deeply)");
    for (;;) {
        gsyntaxAlternative next;
        if (!alternative(next, depth)) return false;
        // Every occurrence then consumes a byte, which bounds every repetition.
        if (next.minimumLength == 0) return fail("malformed pattern (an alternative matches no byte)");
        out.push_back(std::move(next));
        if (!atRaw('|')) return true;
        ++at_;
    }
}

bool gpatternParser::alternative(gsyntaxAlternative& out, int depth) {
    int64_t length = 0;
    while (!atEnd() && !atRaw('|')) {
        if (atRaw(')')) {
            if (depth == 0) return fail("malformed pattern (')' without '(')");
            break;
        }
        gsyntaxElement next;
        if (!element(next, depth)) return false;
        length = saturatedLength(length + int64_t{next.minimum} * next.minimumBytes);
        out.elements.push_back(std::move(next));
    }
    out.minimumLength = static_cast<int32_t>(length);
    return true;
}

bool gpatternParser::element(gsyntaxElement& out, int depth) {
    uint32_t next = 0;
    gtoken token = tokenAt(at_, next);
    const gbyteSet* byteClass = token.escaped ? nullptr : patternClass(static_cast<char>(token.byte));
    if (byteClass) {
        at_ = next;
        out.kind = gelementKind::byteSet;
        out.set = *byteClass;
    } else if (!token.escaped && token.byte == '(') {
        at_ = next;
        if (!group(out, depth)) return false;
    } else if (!token.escaped && token.byte == '[') {
        at_ = next;
        if (!set(out)) return false;
    } else if (!token.escaped && isRepetitionByte(token.byte, variant_)) {
        return fail("malformed pattern (repetition without an element)");
    } else {
        literalRun(out);
    }
    return repetition(out);
}

bool gpatternParser::group(gsyntaxElement& out, int depth) {
    out.kind = gelementKind::group;
    if (!alternatives(out.alternatives, depth + 1)) return false;
    if (!atRaw(')')) return fail("malformed pattern (missing ')')");
    ++at_;
    out.minimumBytes = gpatternUnlimited;
    for (const gsyntaxAlternative& alternative : out.alternatives) {
        out.minimumBytes = std::min(out.minimumBytes, alternative.minimumLength);
    }
    return true;
}

// The first item may be "]"; a "-" just before "]" is an item.
bool gpatternParser::set(gsyntaxElement& out) {
    out.kind = gelementKind::byteSet;
    bool negated = atRaw('^');
    if (negated) ++at_;
    do {
        if (atEnd()) return fail("malformed pattern (missing ']')");
        if (!setItem(out.set)) return false;
    } while (!atRaw(']'));
    ++at_;
    if (negated) out.set.invert();
    return true;
}

// One byte, or a chain of increasing bounds joined by "-" taken as one range.
bool gpatternParser::setItem(gbyteSet& set) {
    uint8_t low = take().byte;
    uint8_t high = low;
    while (atRaw('-') && at_ + 1 < body_.size() && body_[at_ + 1] != ']') {
        ++at_;
        uint8_t bound = take().byte;
        if (bound <= high) return fail("malformed pattern (range bounds not increasing)");
        high = bound;
    }
    set.add(low, high);
    return true;
}

// The first character is taken whatever it is; a repetition after a run applies
// to its last character only, so the run stops before a character that has one.
void gpatternParser::literalRun(gsyntaxElement& out) {
    out.kind = gelementKind::literal;
    out.bytes.push_back(static_cast<char>(take().byte));
    uint32_t next = 0;
    while (!atEnd()) {
        gtoken token = tokenAt(at_, next);
        if (endsRun(token)) break;
        if (next < body_.size() && isRepetitionByte(body_[next], variant_)) break;
        out.bytes.push_back(static_cast<char>(token.byte));
        at_ = next;
    }
    out.minimumBytes = static_cast<int32_t>(std::min<size_t>(out.bytes.size(), gpatternUnlimited));
}

bool gpatternParser::repetition(gsyntaxElement& out) {
    if (atEnd() || !isRepetitionByte(body_[at_], variant_)) return true;
    if (body_[at_] == '{') return count(out);
    out.minimum = body_[at_] == '+' ? 1 : 0;
    out.maximum = body_[at_] == '?' ? 1 : gpatternUnlimited;
    ++at_;
    return true;
}

// "{m}", "{m,}" or "{m,n}", with m <= n and n >= 2.
bool gpatternParser::count(gsyntaxElement& out) {
    ++at_;
    int32_t minimum = 0;
    int32_t maximum = 0;
    if (!number(minimum)) return false;
    if (atRaw('}')) {
        maximum = minimum;
    } else if (atRaw(',')) {
        ++at_;
        if (atRaw('}')) {
            maximum = gpatternUnlimited;
        } else if (!number(maximum)) {
            return false;
        }
        if (!atRaw('}')) return fail("malformed pattern (missing '}')");
    } else {
        return fail("malformed pattern (missing '}')");
    }
    ++at_;
    if (minimum > maximum || maximum < 2) return fail("malformed pattern (count out of range)");
    out.minimum = minimum;
    out.maximum = maximum;
    return true;
}

// Decimal digits below 2147483647.
bool gpatternParser::number(int32_t& out) {
    if (atEnd() || !isDigitByte(body_[at_])) return fail("malformed pattern (count without a number)");
    int64_t value = 0;
    while (!atEnd() && isDigitByte(body_[at_])) {
        value = value * 10 + (body_[at_] - '0');
        if (value >= gpatternUnlimited) return fail("malformed pattern (count out of range)");
        ++at_;
    }
    out = static_cast<int32_t>(value);
    return true;
}

// From the opening quote: the position of the closing one; every escape on the
// way must be well formed.
const char* findClosingQuote(std::string_view text, uint32_t at, uint32_t& close) {
    for (++at; at < text.size();) {
        char byte = 0;
        if (text[at] == '"') {
            close = at;
            return nullptr;
        }
        if (text[at] != '\\') {
            ++at;
        } else if (!decodeEscape(text, at, byte)) {
            return "malformed pattern (bad escape)";
        }
    }
    return "malformed pattern (missing closing quote)";
}

// Blanks, then the end of the value (last) or a comma and blanks (more).
gfieldResult afterPattern(std::string_view text, uint32_t at, uint32_t& next) {
    while (at < text.size() && isBlankByte(text[at])) ++at;
    if (at == text.size()) {
        next = at;
        return fieldLast;
    }
    if (text[at] != ',') return fieldMalformed;
    for (++at; at < text.size() && isBlankByte(text[at]); ++at) {
    }
    next = at;
    return fieldMore;
}

}  // namespace

gpatternParse parsePattern(const gstr& value, uint32_t& position, gpatternVariant variant, gbytePattern& out) {
    std::string_view text = value.view();
    uint32_t at = position;
    while (at < text.size() && isBlankByte(text[at])) ++at;
    if (at >= text.size()) return {fieldMalformed, "malformed pattern (empty)"};
    const bool quoted = text[at] == '"';
    uint32_t stop = 0;
    uint32_t after = 0;
    if (quoted) {
        if (const char* why = findClosingQuote(text, at, stop)) return {fieldMalformed, why};
        ++at;
        after = stop + 1;
    } else {
        after = static_cast<uint32_t>(std::min(text.find(',', at), text.size()));
        for (stop = after; stop > at && isBlankByte(text[stop - 1]); --stop) {
        }
    }
    if (stop == at) return {fieldMalformed, "malformed pattern (empty)"};

    std::vector<gsyntaxAlternative> syntax;
    gpatternParser parser(text.substr(at, stop - at), quoted, variant);
    if (!parser.parse(syntax)) return {fieldMalformed, parser.malformation()};
    uint32_t next = 0;
    gfieldResult result = afterPattern(text, after, next);
    if (result == fieldMalformed) return {fieldMalformed, "malformed pattern (text after the closing quote)"};

    gbytePattern pattern;
    gpatternCompiler(pattern).compile(syntax);
    out = std::move(pattern);
    position = next;
    return {result, nullptr};
}

}  // namespace korval

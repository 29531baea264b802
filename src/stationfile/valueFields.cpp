// Value fields: splitting a keyword's value at commas, decoding quoted fields and
// their backslash escapes, and reading numbers, IPv4 addresses and keyword fields.
// Every scan stops at the value's length; on a malformed field the position and
// the caller's output are left as they were.
#include "stationfile/valueFields.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "stationfile/stationKeywordTable.h"

namespace korval {

namespace {

char simpleEscape(char c) {
    switch (c) {
        case '0': return '\0';
        case 'b': return '\b';
        case 't': return '\t';
        case 'n': return '\n';
        case 'v': return '\v';
        case 'f': return '\f';
        case 'r': return '\r';
        default: return c;
    }
}

}  // namespace

bool decodeEscape(std::string_view text, uint32_t& at, char& byte) {
    if (at + 1 >= text.size()) return false;
    char c = text[at + 1];
    if (c != 'x') {
        byte = simpleEscape(c);
        at += 2;
        return true;
    }
    if (text.size() - at < 4) return false;  // the x must be followed by exactly two hex digits
    int high = hexDigitValue(text[at + 2]);
    int low = hexDigitValue(text[at + 3]);
    if (high < 0 || low < 0) return false;
    byte = static_cast<char>(high * 16 + low);
    at += 4;
    return true;
}

namespace {

class gfieldScanner {
public:
    gfieldScanner(const gstr& value, uint32_t position) : text_(value.c_str()), end_(value.length()), at_(position) {}

    bool atEnd() const { return at_ >= end_; }
    char peek() const { return text_[at_]; }
    uint32_t at() const { return at_; }
    void skipBlanks() {
        while (!atEnd() && isBlankByte(peek())) ++at_;
    }

    gfieldResult quoted(gstr& field, gfieldQuoting quoting, uint32_t& next);
    // An unquoted field without copying it: a view into the value.
    gfieldResult unquoted(std::string_view& field, uint32_t& next);

private:
    uint32_t closingQuote() const;
    bool decodeUpTo(uint32_t stop, gstr& field);
    gfieldResult afterField(uint32_t& next);

    const char* text_;
    uint32_t end_;
    uint32_t at_;
};

// The index of the quote closing the field that starts at at_, or end_ when none
// does. An escape's backslash hides the byte after it; the two digits of "\xHH" are
// never a quote or a backslash, so stepping over the backslash and one byte finds
// the same quote as decoding would.
uint32_t gfieldScanner::closingQuote() const {
    for (uint32_t i = at_; i < end_;) {
        const void* quote = std::memchr(text_ + i, '"', end_ - i);
        const uint32_t q = quote ? static_cast<uint32_t>(static_cast<const char*>(quote) - text_) : end_;
        const void* backslash = std::memchr(text_ + i, '\\', q - i);
        if (!backslash) return q;
        i = static_cast<uint32_t>(static_cast<const char*>(backslash) - text_) + 2;
    }
    return end_;
}

// The bytes from at_ up to stop with their escapes decoded, written once into a
// field sized for them undecoded (escapes only shorten), then cut to length.
// False when an escape is malformed or cut off by stop.
bool gfieldScanner::decodeUpTo(uint32_t stop, gstr& field) {
    field.setLength(stop - at_);
    char* out = field.data();
    const std::string_view text(text_, stop);
    while (at_ < stop) {
        const void* found = std::memchr(text_ + at_, '\\', stop - at_);
        const uint32_t run = found ? static_cast<uint32_t>(static_cast<const char*>(found) - text_) : stop;
        std::memcpy(out, text_ + at_, run - at_);
        out += run - at_;
        at_ = run;
        if (at_ < stop && !decodeEscape(text, at_, *out++)) return false;
    }
    field.setLength(static_cast<uint32_t>(out - field.data()));
    return true;
}

// After a field: blanks, then the end of the value or a comma and more blanks.
gfieldResult gfieldScanner::afterField(uint32_t& next) {
    skipBlanks();
    if (atEnd()) {
        next = at_;
        return fieldLast;
    }
    if (peek() != ',') return fieldMalformed;
    ++at_;
    skipBlanks();
    next = at_;
    return fieldMore;
}

gfieldResult gfieldScanner::quoted(gstr& field, gfieldQuoting quoting, uint32_t& next) {
    const bool raw = quoting == gfieldQuoting::raw;
    if (!raw) ++at_;  // the opening quote
    const uint32_t stop = raw ? end_ : closingQuote();
    if (stop == end_ && !raw) return fieldMalformed;  // no closing quote
    if (!decodeUpTo(stop, field)) return fieldMalformed;
    if (raw) {
        next = at_;
        return fieldLast;
    }
    ++at_;  // the closing quote
    return afterField(next);
}

gfieldResult gfieldScanner::unquoted(std::string_view& field, uint32_t& next) {
    const uint32_t start = at_;
    const void* comma = std::memchr(text_ + at_, ',', end_ - at_);
    at_ = comma ? static_cast<uint32_t>(static_cast<const char*>(comma) - text_) : end_;
    uint32_t stop = at_;
    while (stop > start && isBlankByte(text_[stop - 1])) --stop;
    field = std::string_view(text_ + start, stop - start);
    return afterField(next);
}

std::string_view trimmed(const gstr& field) {
    std::string_view text = field.view();
    while (!text.empty() && isBlankByte(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlankByte(text.back())) text.remove_suffix(1);
    return text;
}

// One or more decimal digits and nothing else, at most limit.
bool parseDigits(std::string_view text, uint64_t limit, uint64_t& out) {
    if (text.empty()) return false;
    uint64_t number = 0;
    for (char c : text) {
        if (!isDigitByte(c)) return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
        if (number > limit) return false;
    }
    out = number;
    return true;
}

bool parseInteger(std::string_view text, int32_t& out) {
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    uint64_t magnitude = 0;
    if (!parseDigits(text, negative ? 2147483648u : 2147483647u, magnitude)) return false;
    out = static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
    return true;
}

// strtod's syntax over the whole field; the field is NUL-terminated, and a NUL
// inside it stops strtod short of the end and so fails the whole-field check.
bool parseReal(std::string_view text, double& out) {
    if (text.empty()) return false;
    char shortCopy[64];  // most reals fit: no allocation for them
    gstr longCopy;
    const char* copy = shortCopy;
    if (text.size() < sizeof shortCopy) {
        text.copy(shortCopy, text.size());
        shortCopy[text.size()] = '\0';
    } else {
        longCopy = gstr(text);
        copy = longCopy.c_str();
    }
    char* stop = nullptr;
    double number = std::strtod(copy, &stop);
    if (stop != copy + text.size()) return false;
    if (number == HUGE_VAL || number == -HUGE_VAL || std::isnan(number)) return false;
    out = number;
    return true;
}

bool parseAddress(std::string_view text, std::array<uint8_t, 4>& out) {
    std::array<uint8_t, 4> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
        size_t dot = i + 1 < bytes.size() ? text.find('.') : text.size();
        if (dot == std::string_view::npos) return false;
        uint64_t byte = 0;
        if (!parseDigits(text.substr(0, dot), 255, byte)) return false;
        bytes[i] = static_cast<uint8_t>(byte);
        text.remove_prefix(dot == text.size() ? dot : dot + 1);
    }
    out = bytes;
    return true;
}

bool isPlainHostAddress(const std::array<uint8_t, 4>& a) {
    if (a[0] == 127) return a[1] == 0 && a[2] == 0 && a[3] == 1;
    return a[0] >= 1 && a[0] <= 223;
}

// Reads the next field and hands its trimmed text to decode; the position moves
// only when both the field and its decoding succeed. Unquoted fields, the common
// case, are decoded in place.
template <class Decode>
gfieldResult decodedField(const gstr& value, uint32_t& position, Decode decode) {
    if (position > value.length()) return fieldMalformed;
    gfieldScanner scanner(value, position);
    scanner.skipBlanks();
    uint32_t next = position;
    gfieldResult result;
    if (scanner.atEnd() || scanner.peek() != '"') {
        std::string_view field;
        result = scanner.unquoted(field, next);
        if (result == fieldMalformed || !decode(field)) return fieldMalformed;
    } else {
        gstr field;
        result = nextField(value, next, field);
        if (result == fieldMalformed || !decode(trimmed(field))) return fieldMalformed;
    }
    position = next;
    return result;
}

}  // namespace

gfieldResult nextField(const gstr& value, uint32_t& position, gstr& field, gfieldQuoting quoting) {
    if (position > value.length()) return fieldMalformed;
    gfieldScanner scanner(value, position);
    uint32_t next = position;
    if (quoting == gfieldQuoting::normal) {
        scanner.skipBlanks();
        if (scanner.atEnd() || scanner.peek() != '"') {
            // Never malformed: copied straight into the field, through a copy only
            // when the field is the value itself.
            std::string_view text;
            const gfieldResult result = scanner.unquoted(text, next);
            if (&field == &value) {
                field = gstr(text);
            } else {
                field.assign(text.data(), static_cast<uint32_t>(text.size()));
            }
            position = next;
            return result;
        }
    }
    gstr text;  // decoded once, so the field is allocated at most once
    const gfieldResult result = scanner.quoted(text, quoting, next);
    if (result == fieldMalformed) return result;
    field = std::move(text);
    position = next;
    return result;
}

gfieldResult integerField(const gstr& value, uint32_t& position, int32_t& out) {
    return decodedField(value, position, [&](std::string_view field) { return parseInteger(field, out); });
}

gfieldResult unsignedField(const gstr& value, uint32_t& position, uint32_t& out) {
    return decodedField(value, position, [&](std::string_view field) {
        uint64_t number = 0;
        if (!parseDigits(field, 4294967295u, number)) return false;
        out = static_cast<uint32_t>(number);
        return true;
    });
}

gfieldResult byteField(const gstr& value, uint32_t& position, uint8_t& out) {
    return decodedField(value, position, [&](std::string_view field) {
        uint64_t number = 0;
        if (!parseDigits(field, 255, number)) return false;
        out = static_cast<uint8_t>(number);
        return true;
    });
}

gfieldResult realField(const gstr& value, uint32_t& position, double& out) {
    return decodedField(value, position, [&](std::string_view field) { return parseReal(field, out); });
}

gfieldResult ipv4Field(const gstr& value, uint32_t& position, std::array<uint8_t, 4>& out, gaddressCheck check) {
    return decodedField(value, position, [&](std::string_view field) {
        std::array<uint8_t, 4> address{};
        if (!parseAddress(field, address)) return false;
        if (check == gaddressCheck::strict && !isPlainHostAddress(address)) return false;
        out = address;
        return true;
    });
}

gfieldResult lookupValueKeyword(const gstr& value, uint32_t& position, int32_t& id) {
    return decodedField(value, position, [&](std::string_view field) {
        int32_t found = lookupStationKeyword(field);
        if (found < 0) return false;
        id = found;
        return true;
    });
}

}  // namespace korval

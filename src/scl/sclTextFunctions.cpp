// The text built-in functions. Each decoder reads its whole argument and answers
// "Illegal value" on the first malformed sequence, never reading past the length.
#include "scl/sclTextFunctions.h"

#include <algorithm>

namespace korval {

namespace {

gstr emptyText() { return gstr(""); }

// The byte that a backslash followed by c stands for; c itself when not a letter code.
char escapedByte(char c) {
    // '0' gives NUL, and any other character that is not a listed letter stands for itself, so a
    // backslash followed by a backslash gives one backslash and "\q" gives "q".
    switch (c) {
    case '0': return '\0';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    default: return c;
    }
}

// Two hexadecimal digits at text[i], or -1.
int hexPair(std::string_view text, size_t i) {
    // Both digits must lie inside text: for a text of 4 bytes, i = 3 gives -1. A negative
    // hexDigitValue marks a non-digit, and either side being negative rejects the pair.
    if (i + 1 >= text.size()) return -1;
    const int high = hexDigitValue(text[i]), low = hexDigitValue(text[i + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace

// std::min caps count at the length, so a count past the end returns the whole string and 0
// returns an empty one.
gstr sclLeft(const gstr& s, uint32_t count) { return gstr(s.c_str(), std::min(count, s.length())); }

gstr sclRight(const gstr& s, uint32_t count) {
    const uint32_t taken = std::min(count, s.length());
    // Takes the last taken bytes: "ABCDE" with count 2 starts at offset 3 and gives "DE".
    return gstr(s.c_str() + (s.length() - taken), taken);
}

gstr sclMiddle(const gstr& s, uint32_t position, uint32_t count) {
    // Position 0 and positions past the end give an empty string; position equal to the length
    // gives the last byte.
    if (position == 0 || position > s.length()) return emptyText();
    const uint32_t start = position - 1;
    // Example: "ABCDE", position 4, count 10 gives start 3 and min(10, 2) = 2, so "DE".
    return gstr(s.c_str() + start, std::min(count, s.length() - start));
}

double sclPosition(const gstr& s, const gstr& t) {
    const size_t found = s.view().find(t.view());
    // An empty t is found at offset 0, which gives 1.
    return found == std::string_view::npos ? -1.0 : static_cast<double>(found + 1);
}

gstr sclCharacter(int32_t byte) {
    // Only the low 8 bits count: -1 gives 255, 256 gives 0, -128 gives 128.
    const char c = static_cast<char>(static_cast<unsigned char>(byte & 0xFF));
    return gstr(&c, 1);
}

int32_t sclUnsignedCode(const gstr& s) { return s.isEmpty() ? 0 : static_cast<unsigned char>(s[0]); }
// The same byte reads differently in the two codes: 0xFF gives 255 from sclUnsignedCode and -1
// here.
int32_t sclSignedCode(const gstr& s) { return s.isEmpty() ? 0 : static_cast<signed char>(s[0]); }

sclResult<gstr> sclUnescape(const gstr& s) {
    const std::string_view text = s.view();
    gstr out = emptyText();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.append(text[i]);
            continue;
        }
        // A backslash as the last byte has nothing to escape and is rejected.
        if (++i == text.size()) return sclFault{sclErr::illegalValue};
        if (text[i] != 'x') {
            out.append(escapedByte(text[i]));
            continue;
        }
        // The pair starts after the 'x'. For "\x41", i is at 'x' (1), the pair at 2 and 3 gives
        // 'A', then i += 2 and the loop's ++i move on to 4.
        const int byte = hexPair(text, i + 1);
        if (byte < 0) return sclFault{sclErr::illegalValue};
        out.append(static_cast<char>(byte));
        i += 2;
    }
    return out;
}

// "HH HH ... HH": a pair at every third position, a single blank between pairs.
sclResult<gstr> sclBytesFromHexPairs(const gstr& s) {
    const std::string_view text = s.view();
    gstr out = emptyText();
    if (text.empty()) return out;
    // n pairs with single blanks take 3n - 1 bytes, so the length must leave remainder 2: "41 42"
    // is 5 bytes. A trailing blank (6 bytes) fails here.
    if (text.size() % 3 != 2) return sclFault{sclErr::illegalValue};
    for (size_t i = 0; i < text.size(); i += 3) {
        const int byte = hexPair(text, i);
        if (byte < 0) return sclFault{sclErr::illegalValue};
        // The separator is checked only between pairs; the last pair ends the text.
        if (i + 2 < text.size() && text[i + 2] != ' ') return sclFault{sclErr::illegalValue};
        out.append(static_cast<char>(byte));
    }
    return out;
}

void sclLenFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    // The length counts bytes, embedded NULs included.
    result.setNumber(a[0].string().length());
}

void sclLeftFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setString(sclLeft(a[0].string(), a[1].unsignedValue()));
}

void sclRightFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setString(sclRight(a[0].string(), a[1].unsignedValue()));
}

void sclMidFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setString(sclMiddle(a[0].string(), a[1].unsignedValue(), a[2].unsignedValue()));
}

void sclPosFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setNumber(sclPosition(a[0].string(), a[1].string()));
}

void sclChrFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setString(sclCharacter(a[0].integerValue()));
}

void sclAsciiFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setNumber(sclUnsignedCode(a[0].string()));
}

void sclSasciiFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setNumber(sclSignedCode(a[0].string()));
}

void sclCcnvFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setString(sclValueOrFault(task, sclUnescape(a[0].string()), p));
}

void sclHcnvFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setString(sclValueOrFault(task, sclBytesFromHexPairs(a[0].string()), p));
}

}  // namespace korval

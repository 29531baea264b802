// gbytePattern: a byte pattern of the station file (replies, prefixes, suffixes,
// keys, search strings), parsed from a keyword's value in its simple or full
// syntax and kept as a small program of steps that matchSequence runs.
// The language itself is described for integrators in docs/station-file.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/byteSet.h"
#include "foundation/gstr.h"
#include "stationfile/valueFields.h"

namespace korval {

// Simple: PATTERN, ERROR_PATTERN, ALLOW, TRIGGER. Full: PATTERN2, ERROR_PATTERN2,
// PREFIX, SUFFIX, KEY, SEARCH_STRING, ALLOW2, TRIGGER2. Only the full variant has
// counted repetitions ("{m}", "{m,}", "{m,n}").
enum class gpatternVariant { simple, full };

// Repeat counts are signed 32-bit; this one stands for "no limit".
inline constexpr int32_t gpatternUnlimited = 2147483647;

enum class gpatternOp : uint8_t {
    literal,      // the bytes [operand, operand + length) of the pattern, repeated
    byteSet,      // one byte of set operand, repeated
    split,        // go on at the next step; when that fails, at target
    jump,         // go on at target
    enterOrSkip,  // a group's optional occurrence: its body at the next step, or past it at target
    loopOrExit,   // after a group's occurrence: another one at target, or on at the next step
    countStart,   // counter = 0, then the next step
    countLoop,    // head of a counted group: its body follows, the step after it is target
    countNext,    // counter + 1, then back to the loop head at target
    end,          // the pattern matched up to here
};

// One step of a pattern's program. literal and byteSet carry their own repeat
// counts and consume whole occurrences. Groups repeat by "?", "*" and "+" through
// enterOrSkip and loopOrExit; only counted groups ("{m,n}") need a counter, and a
// pattern without counters is matched in time linear in the bytes.
struct gpatternStep {
    gpatternOp op;
    // The last element of a top-level alternative: its repetition turns greedy
    // when the pattern closes a sequence matched with the greedy last element.
    bool lastElement = false;
    int32_t minimum = 1;
    int32_t maximum = 1;
    int32_t target = 0;
    uint32_t operand = 0;  // literal: first byte; byteSet: set index; counters: counter index
    uint32_t length = 0;   // literal: number of bytes
};

class gbytePattern {
public:
    // The fewest bytes any match consumes (at least 1; 2147483647 when more).
    int32_t minimumLength() const { return minimumLength_; }
    // The bytes a match can begin with.
    const gbyteSet& firstBytes() const { return firstBytes_; }

    const std::vector<gpatternStep>& steps() const { return steps_; }
    const gbyteSet& set(uint32_t index) const { return sets_[index]; }
    const char* literal(uint32_t offset) const { return literals_.data() + offset; }
    uint32_t counterCount() const { return counterCount_; }

private:
    friend class gpatternCompiler;

    std::vector<gpatternStep> steps_;
    std::vector<gbyteSet> sets_;
    std::string literals_;
    uint32_t counterCount_ = 0;
    int32_t minimumLength_ = 0;
    gbyteSet firstBytes_;
};

// What parsePattern found: fieldLast when the pattern ended the value, fieldMore
// when a comma and another field follow, fieldMalformed with the reason, a
// constant text of the form "malformed pattern (missing ']')".
struct gpatternParse {
    gfieldResult result = fieldMalformed;
    const char* malformation = nullptr;
};

// Reads the pattern at position of a keyword's value. Leading blanks are skipped.
// Quoted ("..."): backslash escapes are decoded and an escaped byte is always
// literal; blanks then a comma or the end must follow the closing quote.
// Unquoted: runs to the first comma, trailing blanks dropped. On success out holds
// the pattern and position points past the comma and the blanks after it (or at
// the end); on malformed input both are left as they were.
gpatternParse parsePattern(const gstr& value, uint32_t& position, gpatternVariant variant, gbytePattern& out);

}  // namespace korval

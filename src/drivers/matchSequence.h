// matchSequence: finding a sequence of byte patterns (a reply's PREFIX, PATTERN
// and SUFFIX, or a single KEY) back to back in received bytes. Repetitions are
// lazy, each tried with the fewest occurrences first; backtracking reaches into
// groups and back across the patterns of the sequence; the first start position
// that matches wins.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "drivers/bytePattern.h"

namespace korval {

inline constexpr size_t gsequenceMaximum = 3;

enum class gmatchStart { anywhere, atFirstByte };
// greedy: the last element of the last pattern takes as many occurrences as it can.
enum class gmatchLast { lazy, greedy };
// gaveUp: the pattern needed more backtracking than a match may spend (a fixed cap
// of steps per call, whatever the buffer); it is reported as no match was found.
enum class gmatchOutcome { matched, noMatch, gaveUp };

struct gsequenceMatch {
    gmatchOutcome outcome = gmatchOutcome::noMatch;
    uint32_t start = 0;
    // Where each pattern's match ends, by its place in the sequence; an absent
    // pattern ends where the one before it did (or at start).
    std::array<uint32_t, gsequenceMaximum> ends{};

    bool matched() const { return outcome == gmatchOutcome::matched; }
};

// Absent patterns (null) are skipped. Positions are offsets into bytes. No heap
// allocation once the calling thread's backtracking stack has grown to its need.
// Throws "too many patterns in matchSequence()" for more than gsequenceMaximum,
// "pattern never parsed in matchSequence()" for a default-constructed one.
gsequenceMatch matchSequence(std::span<const gbytePattern* const> patterns, std::string_view bytes,
                             gmatchStart start, gmatchLast last);

}  // namespace korval

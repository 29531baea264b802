// Fuzz target for byte patterns: the input up to its first newline is a keyword's
// value holding up to three patterns separated by commas, read in each variant;
// the rest is received bytes. Every parsed sequence is matched four ways (at any
// start or the first byte, lazy or greedy last element) and the answers are
// checked against each other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "drivers/matchSequence.h"

namespace {

using namespace korval;

constexpr size_t maximumInput = 4096;

void check(bool condition) {
    if (!condition) std::abort();
}

// The patterns of value, stopping at the first malformed one or the third.
std::vector<gbytePattern> readPatterns(const gstr& value, gpatternVariant variant) {
    std::vector<gbytePattern> patterns;
    uint32_t position = 0;
    while (patterns.size() < gsequenceMaximum) {
        gbytePattern pattern;
        uint32_t before = position;
        gpatternParse parse = parsePattern(value, position, variant, pattern);
        if (parse.result == fieldMalformed) {
            check(parse.malformation != nullptr && position == before);
            break;
        }
        check(parse.malformation == nullptr && position > before && position <= value.length());
        check(pattern.minimumLength() >= 1);
        patterns.push_back(std::move(pattern));
        if (parse.result == fieldLast) {
            check(position == value.length());
            break;
        }
    }
    return patterns;
}

// Positions in order, each pattern at least as long as its minimum.
void checkShape(const gsequenceMatch& match, const std::vector<const gbytePattern*>& sequence, size_t size) {
    uint32_t from = match.start;
    for (size_t i = 0; i < sequence.size(); ++i) {
        check(match.ends[i] >= from && match.ends[i] <= size);
        check(match.ends[i] - from >= static_cast<uint32_t>(sequence[i]->minimumLength()));
        from = match.ends[i];
    }
}

// Each pattern matched in the sequence also matches alone where it began.
void checkPieces(const gsequenceMatch& match, const std::vector<const gbytePattern*>& sequence,
                 std::string_view bytes) {
    uint32_t from = match.start;
    for (size_t i = 0; i < sequence.size(); ++i) {
        const gbytePattern* alone[] = {sequence[i]};
        gsequenceMatch piece = matchSequence(alone, bytes.substr(from), gmatchStart::atFirstByte, gmatchLast::lazy);
        check(piece.outcome != gmatchOutcome::noMatch);
        from = match.ends[i];
    }
}

void matchFourWays(const std::vector<gbytePattern>& patterns, std::string_view bytes) {
    std::vector<const gbytePattern*> sequence;
    for (const gbytePattern& pattern : patterns) sequence.push_back(&pattern);
    gsequenceMatch found[2][2];
    for (int anchored = 0; anchored < 2; ++anchored) {
        for (int greedy = 0; greedy < 2; ++greedy) {
            gsequenceMatch& match = found[anchored][greedy];
            match = matchSequence(sequence, bytes, anchored ? gmatchStart::atFirstByte : gmatchStart::anywhere,
                                  greedy ? gmatchLast::greedy : gmatchLast::lazy);
            if (!match.matched()) continue;
            if (anchored) check(match.start == 0);
            checkShape(match, sequence, bytes.size());
            if (!greedy) checkPieces(match, sequence, bytes);
        }
    }
    // Whether a start position matches does not depend on the last element's
    // choice; an anchored match is also the first one found anywhere.
    for (int anchored = 0; anchored < 2; ++anchored) {
        const gsequenceMatch& lazy = found[anchored][0];
        const gsequenceMatch& greedy = found[anchored][1];
        if (lazy.outcome == gmatchOutcome::gaveUp || greedy.outcome == gmatchOutcome::gaveUp) continue;
        check(lazy.matched() == greedy.matched());
        if (lazy.matched()) check(lazy.start == greedy.start);
    }
    const gsequenceMatch& anywhere = found[0][0];
    if (found[1][0].matched() && anywhere.outcome != gmatchOutcome::gaveUp) {
        check(anywhere.matched() && anywhere.start == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > maximumInput) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t newline = input.find('\n');
    std::string_view text = input.substr(0, newline);
    std::string_view bytes = newline == std::string_view::npos ? input : input.substr(newline + 1);
    const gstr value(text);
    for (gpatternVariant variant : {gpatternVariant::simple, gpatternVariant::full}) {
        std::vector<gbytePattern> patterns = readPatterns(value, variant);
        if (!patterns.empty()) matchFourWays(patterns, bytes);
    }
    return 0;
}

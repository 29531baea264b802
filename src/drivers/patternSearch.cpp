// Pattern searches over a field's bytes, through matchSequence.
#include "drivers/patternSearch.h"

#include "drivers/matchSequence.h"

namespace korval {

namespace {

gsequenceMatch matchOne(const gbytePattern& pattern, std::string_view bytes, gmatchStart start, gmatchLast last) {
    const gbytePattern* patterns[] = {&pattern};
    return matchSequence(patterns, bytes, start, last);
}

}  // namespace

bool patternFoundIn(const gbytePattern& pattern, std::string_view bytes) {
    return matchOne(pattern, bytes, gmatchStart::anywhere, gmatchLast::lazy).matched();
}

bool patternMatchesAtStart(const gbytePattern& pattern, std::string_view bytes) {
    return matchOne(pattern, bytes, gmatchStart::atFirstByte, gmatchLast::lazy).matched();
}

// The last element takes all it can, so that a match that can reach the end does.
bool patternMatchesWhole(const gbytePattern& pattern, std::string_view bytes) {
    gsequenceMatch match = matchOne(pattern, bytes, gmatchStart::atFirstByte, gmatchLast::greedy);
    return match.matched() && match.ends[0] == bytes.size();
}

}  // namespace korval

// One byte pattern looked for in a field's bytes, in the three ways register
// values use: anywhere in the bytes, at their first byte, or over all of them.
#pragma once

#include <string_view>

#include "drivers/bytePattern.h"

namespace korval {

// Somewhere in bytes (SEARCH STRING).
bool patternFoundIn(const gbytePattern& pattern, std::string_view bytes);
// From the first byte on, wherever the match ends (STRINGS triggers).
bool patternMatchesAtStart(const gbytePattern& pattern, std::string_view bytes);
// From the first byte to exactly the last one (alarm strings, FILTER).
bool patternMatchesWhole(const gbytePattern& pattern, std::string_view bytes);

}  // namespace korval

// Pattern values of station-file keywords, read into declared objects: PATTERN,
// PATTERN2, ERROR_PATTERN(2), PREFIX and SUFFIX here, KEY, SEARCH_STRING, ALLOW(2)
// and TRIGGER(2) in the registers. For a pattern that is one field among others,
// use parsePattern (drivers/bytePattern.h) at the field's position.
#pragma once

#include <optional>

#include "drivers/bytePattern.h"
#include "stationfile/keywordReceiver.h"

namespace korval {

// The whole value is one pattern: accepted, or badValue when it is malformed or a
// comma and another field follow it.
greceiveResult patternValue(const gstr& value, gpatternVariant variant, gbytePattern& out);

// The same into a slot that takes one line only (twice for a second one).
greceiveResult patternOnce(const gstr& value, gpatternVariant variant, std::optional<gbytePattern>& slot);

}  // namespace korval

// Pattern values of keywords: one whole-value pattern, once or repeatable.
#include "drivers/patternValue.h"

namespace korval {

// parsePattern has to stop at fieldLast, so a value with a comma and a further field after the
// pattern is refused as badValue.
greceiveResult patternValue(const gstr& value, gpatternVariant variant, gbytePattern& out) {
    uint32_t position = 0;
    gbytePattern pattern;
    if (parsePattern(value, position, variant, pattern).result != fieldLast) return greceiveResult::badValue;
    // Out is written only after a full parse, so a refused value leaves it unchanged.
    out = std::move(pattern);
    return greceiveResult::accepted;
}

greceiveResult patternOnce(const gstr& value, gpatternVariant variant, std::optional<gbytePattern>& slot) {
    // The second line is refused before it is parsed, so it reports twice even when it is
    // malformed.
    if (slot) return greceiveResult::twice;
    gbytePattern pattern;
    greceiveResult result = patternValue(value, variant, pattern);
    if (result == greceiveResult::accepted) slot = std::move(pattern);
    return result;
}

}  // namespace korval

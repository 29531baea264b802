// gmask: pattern slots, BUFFER_SIZE and TIMEOUT.
#include "drivers/mask.h"

#include "drivers/patternValue.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

// Each keyword is stored through a once-helper into its own slot; PATTERN, ERROR_PATTERN and their
// second forms are read with different pattern variants, PREFIX and SUFFIX always with the full
// one. Keywords not listed fall through to the gdeclaredIn base.
greceiveResult gmask::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        // PATTERN and PATTERN2 share one slot, as do the two error patterns.
        case kwPATTERN: return patternOnce(value, gpatternVariant::simple, pattern_);
        case kwPATTERN2: return patternOnce(value, gpatternVariant::full, pattern_);
        case kwERROR_PATTERN: return patternOnce(value, gpatternVariant::simple, errorPattern_);
        case kwERROR_PATTERN2: return patternOnce(value, gpatternVariant::full, errorPattern_);
        case kwPREFIX: return patternOnce(value, gpatternVariant::full, prefix_);
        case kwSUFFIX: return patternOnce(value, gpatternVariant::full, suffix_);
        case kwBUFFER_SIZE: return integerOnce(value, 1, bufferSize_);
        case kwTIMEOUT: return durationOnce(value, timeoutMs_);
        default: return gdeclaredIn::receiveKeyword(id, value);
    }
}

// Each optional is tested through its has_value conversion, so a stored buffer size or timeout of
// 0 still counts as given. The error pattern, prefix and suffix are never required.
bool gmask::isComplete() const { return pattern_ && bufferSize_ && timeoutMs_; }

}  // namespace korval

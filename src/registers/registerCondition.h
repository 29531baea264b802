// A register's condition and latch state, and the choices its state setters take:
// whether a condition is forced through and whether a flag change is announced.
// The register-state messages carry the first two as bytes (registerMessages.cpp).
#pragma once

#include <cstdint>

namespace korval {

// Abnormal: a bistate register on, an analog one outside its limits, a digital or
// string one at an alarm value.
enum class gcondition : int32_t { normal = 0, abnormal = 1 };

constexpr gcondition abnormalIf(bool abnormal) { return abnormal ? gcondition::abnormal : gcondition::normal; }

// Latched: an abnormal condition was seen and only acknowledgement re-arms the latch.
enum class glatchState : int32_t { notLatching = 0, armed = 1, latched = 2 };

// An ordinary change is dropped when the condition stays what it was (but for an
// abnormal one under repeat-on), and a latched alarm absorbs it (unless repeat-on
// and acknowledged); a forced one (the first value after none) is always processed.
enum class gstateChange { ordinary, forced };

constexpr gstateChange forcedIf(bool forced) { return forced ? gstateChange::forced : gstateChange::ordinary; }

// A quiet mask is neither logged nor saved in the register settings; a quiet change
// of value presence is not told to remote computers (a value message follows).
enum class gflagChange { announced, quiet };

}  // namespace korval

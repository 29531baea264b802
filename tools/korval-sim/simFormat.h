// Writing a value into a message in its format: printf text, packed BCD or a
// binary integer of 1, 2 or 4 bytes.
#pragma once

#include <string>

#include "simRules.h"

namespace korval {

// Values beyond what a format holds: integer conversions and binary words take the
// value rounded and clamped to 64 bits (binary words then keep their low bytes);
// BCD writes the low 2 × width decimal digits of the rounded value, 0 for a negative one.
void appendFormatted(std::string& out, double value, const simFormat& format);

}  // namespace korval

// Value fields: the comma-separated fields of a keyword's value, quoted with
// backslash escapes or unquoted, and the number, address and keyword forms read
// from them. Each answers malformed (0), last field (1) or more fields follow (2);
// the position forms move the position past the comma and the blanks after it.
// Bytes are taken up to the value's length, so a NUL inside a value is a byte.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "foundation/gstr.h"

namespace korval {

enum gfieldResult : int { fieldMalformed = 0, fieldLast = 1, fieldMore = 2 };
enum class gfieldQuoting { normal, raw };
enum class gaddressCheck { lenient, strict };

// A quoted field is taken without its quotes and with its escapes decoded; raw
// treats the whole rest of the value as quoted text without quote characters.
gfieldResult nextField(const gstr& value, uint32_t& position, gstr& field, gfieldQuoting quoting = gfieldQuoting::normal);

// The escape starting at the backslash text[at]: its byte, with at moved past it.
// False, at unchanged, for a backslash at the end or "\x" without two hex digits.
bool decodeEscape(std::string_view text, uint32_t& at, char& byte);

// Number forms: the field (quoted or not) must hold exactly the number, with
// whitespace around it allowed. No sign other than a leading "-" for integers, no
// hexadecimal. Out-of-range values are malformed, never wrapped. Reals take
// strtod's syntax; an overflow to infinity, infinity itself and NaN are malformed.
gfieldResult integerField(const gstr& value, uint32_t& position, int32_t& out);
gfieldResult unsignedField(const gstr& value, uint32_t& position, uint32_t& out);
gfieldResult byteField(const gstr& value, uint32_t& position, uint8_t& out);
gfieldResult realField(const gstr& value, uint32_t& position, double& out);
// Four bytes joined by "." in written order. Strict: first byte 1 to 223, and of
// the 127 addresses only 127.0.0.1.
gfieldResult ipv4Field(const gstr& value, uint32_t& position, std::array<uint8_t, 4>& out,
                       gaddressCheck check = gaddressCheck::lenient);
// The station keyword id of the field; malformed when it is not a keyword.
gfieldResult lookupValueKeyword(const gstr& value, uint32_t& position, int32_t& id);

// Whole-value forms: the first field of the value.
template <class Out, class... Extra>
gfieldResult firstField(gfieldResult (*form)(const gstr&, uint32_t&, Out&, Extra...), const gstr& value, Out& out,
                        Extra... extra) {
    uint32_t position = 0;
    return form(value, position, out, extra...);
}

}  // namespace korval

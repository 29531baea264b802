// gnumFormat: reads numbers from text and appends numbers to a gstr in base 2, 8, 10
// or 16, with a chosen decimal point and a chosen set of characters that may follow a
// number. Bad text is reported by small result codes that each caller maps to its own
// messages; only a base unfit for the operation throws.
#pragma once

#include <cstdint>

#include "foundation/gstr.h"

namespace korval {

class gnumFormat {
public:
    // Result codes of parse and scan. The numbers are part of the interface: the script
    // language maps each one to its own error.
    enum Result : int {
        numberRead = 0,
        noDigit = 1,             // also base 10 text that starts with an exponent letter
        noFractionDigit = 2,     // the decimal point is not followed by a digit
        noExponentDigit = 3,
        badFollower = 4,         // the next character is neither NUL nor a terminator
        secondPoint = 5,         // a decimal point inside the fraction
        letterInExponent = 6,
        pointInExponent = 7,
        pointNotDecimal = 8,     // a decimal point in base 2, 8 or 16
        exponentNotDecimal = 9,  // an exponent letter in base 2 or 8
        digitNotInBase = 10,     // a decimal digit too large for base 2 or 8
        overflow = 11,
    };

    enum class LeadingSign { refused, allowed };  // may parse take a "+" or "-"?
    enum class PlusSign { omitted, written };     // does a positive value get a "+"?
    // none: negative values are written as 0 and no sign is written;
    // always: "+" or "-" precedes every value.
    enum class SignField { none, always };

    // Passed as the decimal point: take the user's regional decimal separator.
    static constexpr char regionalPoint = '\0';

    // base 0 reads the base from a prefix ("$" 16, "%" 2, "&" 8, none 10) and cannot
    // write. terminators is a NUL-ended list of the characters that may directly follow
    // a number; the caller keeps it alive. nullptr lets any character follow.
    explicit gnumFormat(int base, char decimalPoint = '.', const char* terminators = nullptr);

    int base() const { return base_; }
    char decimalPoint() const { return point_; }

    // Reads a number from NUL-terminated text. end is left where reading stopped: after
    // the number on success, else at the character at fault. value holds what was read
    // up to that point whatever the result.
    int parse(const char* text, const char*& end, double& value, LeadingSign sign) const;
    // The same result and end as parse, for passing over a number.
    int scan(const char* text, const char*& end, LeadingSign sign) const;

    // width 0 writes the digits without leading zeros; a value wider than width fills
    // the field with the base's highest digit. Negative widths count as 0.
    void appendToString(gstr& s, uint32_t value, int width) const;
    // Base 10: fixed decimals, as many integer digits as the value needs.
    void appendToString(gstr& s, double value, int decimals, PlusSign plus) const;
    // Base 10: a field of width characters besides the sign (0: as wide as needed);
    // a value too large for the field is written as nines.
    void appendToString(gstr& s, double value, int decimals, int width, SignField sign) const;
    // Base 10: at most 11 significant digits, no trailing zeros; plain for decimal
    // exponents -5 to 8, else a mantissa followed by "e+N" or "e-N".
    void appendToStringExp(gstr& s, double value) const;

private:
    void requireDecimalWriting(const char* message) const;
    void appendFixed(gstr& s, double magnitude, int decimals) const;
    void appendFixedDigits(gstr& s, double rounded, int integerDigits, int decimals) const;
    void appendSignificant(gstr& s, double magnitude, int firstPower, int lastPower) const;

    int base_;
    char point_;
    const char* terminators_;
};

}  // namespace korval

// gnumFormat: the number reader (one pass, digit by digit on doubles) and the three
// writers (unsigned fields, fixed decimals, shortest form).
#include "foundation/gnumFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace korval {

namespace {

// The environment's locale (LC_ALL, LC_NUMERIC, LANG), whatever setlocale() the program
// did or did not call; "." when the environment names no usable locale.
char regionalDecimalSeparator() {
    locale_t user = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
    if (!user) return '.';
    const char* separator = nl_langinfo_l(RADIXCHAR, user);
    char point = separator && separator[0] ? separator[0] : '.';
    freelocale(user);
    return point;
}

bool isExponentLetter(char c) { return c == 'E' || c == 'e'; }

// Accumulating stops at these values, so that value * base + digit stays finite.
double overflowThreshold(int base) {
    switch (base) {
    case 2: return 8.988465674311579e307;
    case 8: return 2.2471164185778946e307;
    case 16: return 1.1235582092889473e307;
    default: return 1.7976931348623158e307;
    }
}

double powerOfTen(int exponent) { return std::pow(10.0, exponent); }

// A zero mantissa stays zero: 0 times an overflowing power would be NaN.
double scaled(double mantissa, int32_t exponent) {
    return mantissa == 0 ? 0 : mantissa * powerOfTen(exponent);
}

// The whole part of quotient as one decimal digit. Rounding of the inexact weights
// below the units can push a quotient a hair outside 0 to 9; NaN gives 0.
int digitOf(double quotient) {
    if (!(quotient >= 1)) return 0;
    if (quotient >= 9) return 9;
    return static_cast<int>(quotient);
}

void appendRepeated(gstr& s, char c, int count) {
    for (int i = 0; i < count; ++i) s.append(c);
}

// One pass over the text; every path ends at the first character that is not part of
// the number and never reads past the NUL.
class NumberReader {
public:
    NumberReader(const char* text, char point, const char* terminators)
        : p_(text), point_(point), terminators_(terminators) {}

    int read(int base, gnumFormat::LeadingSign sign) {
        bool negative = takeSign(sign);
        if (base == 0) base = prefixedBase();
        int code = readInBase(base);
        if (negative) value_ = -value_;
        return code;
    }

    const char* end() const { return p_; }
    double value() const { return value_; }

private:
    bool takeSign(gnumFormat::LeadingSign sign) {
        if (sign != gnumFormat::LeadingSign::allowed || (*p_ != '+' && *p_ != '-')) return false;
        return *p_++ == '-';
    }

    int prefixedBase() {
        switch (*p_) {
        case '$': ++p_; return 16;
        case '%': ++p_; return 2;
        case '&': ++p_; return 8;
        default: return 10;
        }
    }

    int readInBase(int base) {
        switch (base) {
        case 10: return readDecimal();
        case 2:
        case 8:
        case 16: return readDigitsInBase(base);
        default: throw "illegal base in gnumFormat::parse()";
        }
    }

    int readDecimal() {
        if (isExponentLetter(*p_)) return gnumFormat::noDigit;
        if (int code = readDecimalIntegerDigits()) return code;
        if (*p_ == point_) {
            if (int code = readFraction()) return code;
        }
        if (isExponentLetter(*p_)) {
            if (int code = readExponent()) return code;
        }
        if (value_ == HUGE_VAL) return gnumFormat::overflow;
        return follower();
    }

    int readDecimalIntegerDigits() {
        for (; isDigitByte(*p_); ++p_) {
            if (value_ >= overflowThreshold(10)) return gnumFormat::overflow;
            value_ = value_ * 10 + (*p_ - '0');
            digitTaken_ = true;
        }
        return gnumFormat::numberRead;
    }

    int readFraction() {
        ++p_;
        if (!isDigitByte(*p_)) return gnumFormat::noFractionDigit;
        double weight = 1;
        for (; isDigitByte(*p_); ++p_) {
            weight /= 10;
            value_ += (*p_ - '0') * weight;
        }
        digitTaken_ = true;
        return *p_ == point_ ? gnumFormat::secondPoint : gnumFormat::numberRead;
    }

    // The exponent is applied only once it is complete, so a faulty exponent leaves the
    // mantissa as the value read.
    int readExponent() {
        ++p_;
        bool negative = *p_ == '-';
        if (*p_ == '+' || *p_ == '-') ++p_;
        if (!isDigitByte(*p_)) return gnumFormat::noExponentDigit;
        int32_t exponent = 0;
        for (; isDigitByte(*p_); ++p_) {
            int digit = *p_ - '0';
            if (exponent >= (INT32_MAX - digit) / 10) return gnumFormat::overflow;
            exponent = exponent * 10 + digit;
        }
        if (isExponentLetter(*p_)) return gnumFormat::letterInExponent;
        if (*p_ == point_) return gnumFormat::pointInExponent;
        value_ = scaled(value_, negative ? -exponent : exponent);
        return gnumFormat::numberRead;
    }

    // Base 2, 8 or 16: digits only, so a point or an exponent is named as misplaced
    // rather than taken as an unexpected follower.
    int readDigitsInBase(int base) {
        const double threshold = overflowThreshold(base);
        for (;; ++p_) {
            int digit = hexDigitValue(*p_);
            if (digit >= 0 && digit < base) {
                if (value_ >= threshold) return gnumFormat::overflow;
                value_ = value_ * base + digit;
                digitTaken_ = true;
            } else if (*p_ == point_) {
                return gnumFormat::pointNotDecimal;
            } else if (isExponentLetter(*p_)) {
                return gnumFormat::exponentNotDecimal;
            } else if (isDigitByte(*p_)) {
                return gnumFormat::digitNotInBase;
            } else {
                return follower();
            }
        }
    }

    int follower() const {
        if (*p_ != '\0' && terminators_ && !std::strchr(terminators_, *p_)) return gnumFormat::badFollower;
        return digitTaken_ ? gnumFormat::numberRead : gnumFormat::noDigit;
    }

    const char* p_;
    const char point_;
    const char* const terminators_;
    double value_ = 0;
    bool digitTaken_ = false;
};

// Widest field of each base: every 32-bit value fits in it.
int widestField(int base) {
    switch (base) {
    case 2: return 32;
    case 8: return 11;
    case 10: return 10;
    default: return 8;
    }
}

int digitCount(uint32_t value, int base) {
    int count = 1;
    while (value >= static_cast<uint32_t>(base)) {
        value /= base;
        ++count;
    }
    return count;
}

char digitChar(uint32_t digit) { return "0123456789ABCDEF"[digit]; }

// The power of ten of the first of 11 significant digits, after rounding at the last
// one. log10 can land on the wrong side of a power of ten, and rounding can carry into
// the next decade (9.99999999999 becomes 10): both move the exponent by one. The carry
// is tested by a difference because adding the half weight overflows near the largest
// double.
int decimalExponent(double magnitude) {
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    if (powerOfTen(exponent) > magnitude) --exponent;
    if (powerOfTen(exponent + 1) - magnitude <= powerOfTen(exponent - 10) / 2) ++exponent;
    return exponent;
}

// magnitude / 10^exponent, in two steps where 10^exponent is below the normal doubles.
double mantissaOf(double magnitude, int exponent) {
    if (exponent < -300) return magnitude * 1e300 / powerOfTen(exponent + 300);
    return magnitude / powerOfTen(exponent);
}

// Infinity and NaN have no digits to write.
bool appendNonFinite(gstr& s, double magnitude) {
    if (std::isfinite(magnitude)) return false;
    s.append(std::isnan(magnitude) ? "nan" : "inf");
    return true;
}

}  // namespace

gnumFormat::gnumFormat(int base, char decimalPoint, const char* terminators)
    : base_(base), point_(decimalPoint), terminators_(terminators) {
    if (base != 0 && base != 2 && base != 8 && base != 10 && base != 16) {
        throw "invalid base in gnumFormat::gnumFormat()";
    }
    if (point_ == regionalPoint) point_ = regionalDecimalSeparator();
}

int gnumFormat::parse(const char* text, const char*& end, double& value, LeadingSign sign) const {
    NumberReader reader(text, point_, terminators_);
    int code = reader.read(base_, sign);
    end = reader.end();
    value = reader.value();
    return code;
}

// Shares the reader with parse, so the two can never disagree on a code; the value is
// dropped.
int gnumFormat::scan(const char* text, const char*& end, LeadingSign sign) const {
    double ignored;
    return parse(text, end, ignored, sign);
}

void gnumFormat::appendToString(gstr& s, uint32_t value, int width) const {
    if (base_ == 0) throw "illegal base in gnumFormat::appendToString(gstr &,unsigned int)";
    const int widest = widestField(base_);
    if (width > widest) {
        appendRepeated(s, '0', width - widest);
        width = widest;
    }
    const int needed = digitCount(value, base_);
    if (width <= 0) width = needed;
    if (needed > width) {
        appendRepeated(s, digitChar(base_ - 1), width);
        return;
    }
    char field[32];
    for (int i = width - 1; i >= 0; --i) {
        field[i] = digitChar(value % base_);
        value /= base_;
    }
    s.append(field, static_cast<uint32_t>(width));
}

void gnumFormat::appendToString(gstr& s, double value, int decimals, PlusSign plus) const {
    requireDecimalWriting("illegal base in gnumFormat::appendToString(gstr &,double,int)");
    if (value < 0) {
        s.append('-');
        value = -value;
    } else if (value > 0 && plus == PlusSign::written) {
        s.append('+');
    }
    appendFixed(s, value, decimals);
}

void gnumFormat::appendToString(gstr& s, double value, int decimals, int width, SignField sign) const {
    requireDecimalWriting("illegal base in gnumFormat::appendToString(gstr &,double,int)");
    if (sign == SignField::always) s.append(value < 0 ? '-' : '+');
    double magnitude = value < 0 ? (sign == SignField::always ? -value : 0) : value;
    if (width <= 0) {
        appendFixed(s, magnitude, decimals);
        return;
    }
    decimals = std::max(decimals, 0);
    const int integerWidth = std::max(decimals > 0 ? width - (decimals + 1) : width, 0);
    const double rounded = magnitude + powerOfTen(-decimals) / 2;
    if (rounded >= powerOfTen(integerWidth)) {
        // Saturated field: infinity lands here too.
        appendRepeated(s, '9', integerWidth);
        if (decimals > 0) s.append(point_);
        appendRepeated(s, '9', decimals);
        return;
    }
    appendFixedDigits(s, rounded, integerWidth, decimals);
}

void gnumFormat::appendToStringExp(gstr& s, double value) const {
    if (base_ != 10) throw "illegal base in gnumFormat::appendToStringExp(gstr &,double)";
    if (value == 0) {
        s.append('0');
        return;
    }
    if (value < 0) {
        s.append('-');
        value = -value;
    }
    if (appendNonFinite(s, value)) return;
    const int exponent = decimalExponent(value);
    if (exponent >= -5 && exponent <= 8) {
        appendSignificant(s, value, std::max(exponent, 0), exponent - 10);
        return;
    }
    appendSignificant(s, mantissaOf(value, exponent), 0, -10);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "e%+d", exponent);
    s.append(suffix);
}

void gnumFormat::requireDecimalWriting(const char* message) const {
    if (base_ != 10) throw message;
}

void gnumFormat::appendFixed(gstr& s, double magnitude, int decimals) const {
    if (appendNonFinite(s, magnitude)) return;
    decimals = std::max(decimals, 0);
    const double rounded = magnitude + powerOfTen(-decimals) / 2;
    // From the highest power of ten not above the value, the units at least.
    int integerDigits = 1;
    for (double weight = 10; weight <= rounded; weight *= 10) ++integerDigits;
    appendFixedDigits(s, rounded, integerDigits, decimals);
}

// Digits of weights 10^(integerDigits-1) down to 10^-decimals; each is the whole part
// of what remains divided by its weight.
void gnumFormat::appendFixedDigits(gstr& s, double rounded, int integerDigits, int decimals) const {
    for (int power = integerDigits - 1; power >= -decimals; --power) {
        if (power == -1) s.append(point_);
        const double weight = powerOfTen(power);
        const int digit = digitOf(rounded / weight);
        s.append(static_cast<char>('0' + digit));
        rounded -= digit * weight;
    }
}

// Digits from 10^firstPower down to at most 10^lastPower, rounded at the last one;
// past the units, writing stops once nothing above the last weight remains, which
// leaves no trailing zeros.
void gnumFormat::appendSignificant(gstr& s, double magnitude, int firstPower, int lastPower) const {
    const double lastWeight = powerOfTen(lastPower);
    double remaining = magnitude + lastWeight / 2;
    for (int power = firstPower; power >= lastPower; --power) {
        if (power == -1) s.append(point_);
        const double weight = powerOfTen(power);
        const int digit = digitOf(remaining / weight);
        s.append(static_cast<char>('0' + digit));
        remaining -= digit * weight;
        if (power <= 0 && !(remaining > lastWeight)) return;
    }
}

}  // namespace korval

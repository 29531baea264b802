// Numbers written as text. Digits are taken from the low end of the rounded magnitude,
// so a field narrower than the number keeps its low digits; in base 2, 8 and 16 every
// step is exact on doubles.
#include "scl/sclTextFromNumbers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/gnumFormat.h"
#include "scl/sclRegionalSettings.h"

namespace korval {

namespace {

constexpr uint32_t widestFixedField = 100;

double roundedWhole(double x) { return std::floor(x + 0.5); }

// The lowest digit of magnitude in base, which moves on to the next digit. A magnitude
// without digits (infinity, NaN) reads as the base's highest digit everywhere.
int takeLowDigit(double& magnitude, int base) {
    if (!std::isfinite(magnitude)) return base - 1;
    const int digit = static_cast<int>(std::fmod(magnitude, base));
    magnitude = std::floor(magnitude / base);
    return digit;
}

// A text of count bytes, filled from its last byte toward its first.
template <class NextByte>
gstr filledFromTheEnd(uint32_t count, NextByte next) {
    gstr out("");
    out.setLength(count);
    for (uint32_t i = count; i > 0; --i) out[i - 1] = next();
    return out;
}

// The count of a counted writer, once the task allows a text of that length (a
// sign included).
uint32_t allowedCount(sclTask& task, const sclValue& count) {
    const uint32_t n = count.unsignedValue();
    task.checkStringLength(uint64_t(n) + 1);
    return n;
}

void digitsCall(sclTask& task, sclValue& result, sclValue* a, int base, sclDigitCase letters) {
    result.setString(sclDigitsText(a[0].number(), allowedCount(task, a[1]), base, letters));
}

void binaryCall(sclTask& task, sclValue& result, sclValue* a, sclByteOrder order) {
    result.setString(sclBinaryText(a[0].number(), allowedCount(task, a[1]), order));
}

// The field of a number without digits (the overflow value): every digit a nine.
gstr nines(uint32_t width, uint32_t decimals) {
    gstr field(std::string(width, '9'));
    if (decimals > 0) {
        field.append('.');
        field.append(std::string(decimals, '9'));
    }
    return field;
}

gstr withSign(bool negative, gstr digits) {
    if (!negative) return digits;
    gstr out("-");
    out.append(digits.view());
    return out;
}

}  // namespace

gstr sclNumberText(double x, char decimalPoint) {
    gstr out("");
    gnumFormat(10, decimalPoint).appendToStringExp(out, x);
    return out;
}

// The magnitude is written with all its integer digits, then cut or zero-padded on
// the left to width.
sclResult<gstr> sclFixedText(double x, uint32_t width, uint32_t decimals) {
    if (width > widestFixedField) return sclFault{sclErr::illegalValue, 1};
    if (decimals > widestFixedField) return sclFault{sclErr::illegalValue, 2};
    if (width == 0 && decimals == 0) return gstr("");
    const double reduced = std::fmod(x, 1e101);
    if (!std::isfinite(reduced)) return withSign(x < 0, nines(width, decimals));
    gstr written("");
    gnumFormat(10, '.').appendToString(written, std::fabs(reduced), static_cast<int>(decimals),
                                       gnumFormat::PlusSign::omitted);
    const std::string_view all = written.view();
    const size_t integerDigits = decimals > 0 ? all.find('.') : all.size();
    gstr field("");
    if (integerDigits < width) {
        field.append(std::string(width - integerDigits, '0'));
        field.append(all);
    } else {
        field.append(all.substr(integerDigits - width));
    }
    return withSign(x < 0, std::move(field));
}

gstr sclDigitsText(double x, uint32_t count, int base, sclDigitCase letters) {
    const char* digits = letters == sclDigitCase::upper ? "0123456789ABCDEF" : "0123456789abcdef";
    const double rounded = roundedWhole(x);
    double magnitude = std::fabs(rounded);
    return withSign(rounded < 0, filledFromTheEnd(count, [&] { return digits[takeLowDigit(magnitude, base)]; }));
}

sclResult<gstr> sclPackedBcdText(double x, uint32_t count) {
    double value = roundedWhole(x);
    if (value < 0) return sclFault{sclErr::illegalValue};
    return filledFromTheEnd(count, [&] {
        const int low = takeLowDigit(value, 10);
        return static_cast<char>(takeLowDigit(value, 10) << 4 | low);
    });
}

// A negative value -m is written as the complement of m - 1, which is 256^count - m
// without computing 256^count.
gstr sclBinaryText(double x, uint32_t count, sclByteOrder order) {
    const double rounded = roundedWhole(x);
    const bool negative = rounded < 0;
    double magnitude = negative ? -rounded - 1 : rounded;
    gstr out = filledFromTheEnd(count, [&] {
        const int byte = takeLowDigit(magnitude, 256);
        return static_cast<char>(negative ? 255 - byte : byte);
    });
    if (order == sclByteOrder::leastSignificantFirst) std::reverse(out.data(), out.data() + count);
    return out;
}

void sclStrFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setString(sclNumberText(a[0].number(), sclRegionalSettings::user().decimalPoint));
}

void sclIstrFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setString(sclNumberText(a[0].number(), '.'));
}

void sclFmtFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setString(sclValueOrFault(task, sclFixedText(a[0].number(), a[1].unsignedValue(), a[2].unsignedValue()), p));
}

void sclHexFmtFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t*) {
    digitsCall(task, result, a, 16, sclDigitCase::upper);
}

void sclHexFmt2Function(sclTask& task, sclValue& result, sclValue* a, const uint32_t*) {
    digitsCall(task, result, a, 16, sclDigitCase::lower);
}

void sclOctFmtFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t*) {
    digitsCall(task, result, a, 8, sclDigitCase::upper);
}

void sclBinFmtFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t*) {
    digitsCall(task, result, a, 2, sclDigitCase::upper);
}

void sclBcdFmtFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setString(sclValueOrFault(task, sclPackedBcdText(a[0].number(), allowedCount(task, a[1])), p));
}

void sclHiloFmtFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t*) {
    binaryCall(task, result, a, sclByteOrder::mostSignificantFirst);
}

void sclLohiFmtFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t*) {
    binaryCall(task, result, a, sclByteOrder::leastSignificantFirst);
}

}  // namespace korval

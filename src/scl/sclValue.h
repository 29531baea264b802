// sclValue: what an expression yields (a string, a number or a boolean) with the
// type flags that classify a number for argument checks, and the reduction of
// numbers to 33 significant bits that every numeric comparison goes through.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "foundation/gstr.h"
#include "scl/sclError.h"

namespace korval {

class sclValue {
public:
    // Type flags. A value carries exactly one of STRING, NUMBER and BOOLEAN; a number
    // also carries the classification flags that its value earns (classify()).
    // Argument checks take a mask of these flags: a value passes when it carries any
    // flag of the mask, else the error of the mask (checkError()).
    static constexpr uint32_t STRING = 1;
    static constexpr uint32_t NUMBER = 2;
    static constexpr uint32_t BOOLEAN = 4;
    static constexpr uint32_t INTEGER = 8;    // whole, -2147483648 to 2147483647
    static constexpr uint32_t UNSIGNED = 16;  // whole, 0 to 4294967295
    static constexpr uint32_t POSITIVE = 32;  // whole, 1 to 4294967295
    static constexpr uint32_t BYTE = 64;      // whole, -128 to 255
    static constexpr uint32_t baseTypes = STRING | NUMBER | BOOLEAN;

    sclValue() = default;  // the number 0

    uint32_t type() const { return type_; }
    uint32_t baseType() const { return type_ & baseTypes; }
    bool has(uint32_t flags) const { return (type_ & flags) != 0; }
    bool isString() const { return (type_ & STRING) != 0; }
    bool isNumber() const { return (type_ & NUMBER) != 0; }
    bool isBoolean() const { return (type_ & BOOLEAN) != 0; }

    double number() const { return number_; }
    bool boolean() const { return number_ != 0; }
    // Empty unless the value is a string.
    const gstr& string() const { return string_; }
    // For appending in place to a string value.
    gstr& string() { return string_; }

    // Whole-number readings of a number that carries INTEGER, UNSIGNED or POSITIVE:
    // the floor of the number plus one half.
    int32_t integerValue() const { return static_cast<int32_t>(roundHalfUp(number_)); }
    uint32_t unsignedValue() const { return static_cast<uint32_t>(roundHalfUp(number_)); }

    // Setting a value of one type releases the string of the previous type.
    void setNumber(double x) { setClassifiedNumber(x, classify(x)); }
    // For a number whose flags are already known (copies of classified numbers).
    void setClassifiedNumber(double x, uint32_t type) {
        releaseString();
        number_ = x;
        type_ = type;
    }
    void setBoolean(bool b) {
        releaseString();
        number_ = b ? 1 : 0;
        type_ = BOOLEAN;
    }
    void setString(gstr&& s) {
        string_ = std::move(s);
        if (string_.isNull()) string_.setLength(0);
        becomeString();
    }
    void setString(std::string_view s) {
        string_.assign(s.data(), static_cast<uint32_t>(s.size()));
        becomeString();
    }
    void setString(const char* s) { setString(std::string_view(s)); }
    // The number 0 again, keeping the string's buffer for the next string set here
    // (values reused from statement to statement).
    void resetKeepingRoom() {
        if (!string_.isNull()) string_.setLength(0);
        number_ = 0;
        type_ = NUMBER | INTEGER | UNSIGNED | BYTE;
    }

    // NUMBER and the flags that x earns: none besides NUMBER for the overflow values
    // and for numbers that are not whole (after the 33-bit reduction) or lie outside
    // -2147483648 to 4294967295.
    static uint32_t classify(double x) {
        // Whole numbers in range are their own reduction (the common case); numbers
        // that no reduction brings into range carry NUMBER alone, without the call.
        if (x >= -2147483648.0 && x <= 4294967295.0) {
            const auto whole = static_cast<int64_t>(x);
            if (static_cast<double>(whole) == x) return classifyWhole(whole);
        } else if (!(x > -2147483649.0 && x < 4294967296.0)) {
            return NUMBER;
        }
        return classifyReduced(x);
    }
    // x with its mantissa rounded to 33 significant bits (halves raised), so that
    // numbers differing only in the last bits of a double compare equal.
    static double reduce(double x) {
        if (x > -8589934592.0 && x < 8589934592.0) {
            const auto whole = static_cast<int64_t>(x);
            if (static_cast<double>(whole) == x) return x;
        }
        return reduceFraction(x);
    }
    // The error number of a value that fails a check against mask: 71, 60, 5, 35,
    // 83, 65 or 7 by the mask's lowest flag, 29 "Illegal value" for any other mask.
    static sclErr checkError(uint32_t mask);

private:
    // The floor of x + 0.5, for numbers well within 64 bits.
    static int64_t roundHalfUp(double x) {
        const double shifted = x + 0.5;
        const auto whole = static_cast<int64_t>(shifted);
        return whole - (static_cast<double>(whole) > shifted ? 1 : 0);
    }
    static uint32_t classifyWhole(int64_t r) {
        if (r < -128) return NUMBER | INTEGER;
        if (r < 0) return NUMBER | INTEGER | BYTE;
        if (r == 0) return NUMBER | INTEGER | UNSIGNED | BYTE;
        if (r <= 255) return NUMBER | INTEGER | UNSIGNED | POSITIVE | BYTE;
        if (r <= 2147483647) return NUMBER | INTEGER | UNSIGNED | POSITIVE;
        return NUMBER | UNSIGNED | POSITIVE;
    }
    static uint32_t classifyReduced(double x);
    static double reduceFraction(double x);

    void releaseString() {
        if (type_ & STRING) string_.clear();
    }
    void becomeString() {
        number_ = 0;
        type_ = STRING;
    }

    uint32_t type_ = NUMBER | INTEGER | UNSIGNED | BYTE;
    double number_ = 0;
    gstr string_;
};

}  // namespace korval

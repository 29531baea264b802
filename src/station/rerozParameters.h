// grerozParameters: the parameter forms of a RERoz command (a REQUEST's
// PARAMETERS), which the characters after the command letter must follow, and the
// match that says how far a request got, for the "PRM%02d" answer.
//
// To add a form: a name in formNames (rerozParameters.cpp), its reading of the
// words after the name, its match in matchPart, and a line in docs/station-file.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/gstr.h"

namespace korval {

// The characters a RERoz frame carries (data, addresses, reply texts): 0x20 to 0x7E.
constexpr bool isRerozPrintable(uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

enum class gparameterForm {
    digits,  // DIGITS n: n decimal digits
    hex,     // HEX n: n hexadecimal digits, either case
    chars,   // CHARS n: any n characters
    text,    // TEXT word: exactly those characters
    oneOf,   // ONE_OF word word...: the first word that the request goes on with
    rest,    // REST: every character left, none included; last only
};

struct gparameterPart {
    gparameterForm form;
    size_t width = 0;                // digits, hex, chars
    std::vector<std::string> words;  // text (one), oneOf

    bool operator==(const gparameterPart&) const = default;
};

// How far a request's parameters followed the forms: matched parts, from the first;
// whole when every part matched and no character was left over.
struct gparameterMatch {
    size_t matched = 0;
    bool whole = false;
};

class grerozParameters {
public:
    // Parts, one per field, at most this many.
    static constexpr size_t maximumParts = 98;
    static constexpr size_t maximumWidth = 99;

    // The value of a PARAMETERS line; false (with the expected form named for the
    // loader) when a field is not a form, a count is out of range, a word is not
    // printable, or REST is not last.
    bool read(const gstr& value);

    gparameterMatch match(std::string_view parameters) const;
    const std::vector<gparameterPart>& parts() const { return parts_; }

private:
    std::vector<gparameterPart> parts_;
};

}  // namespace korval

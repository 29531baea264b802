// Reading the parameter forms of a PARAMETERS line and matching a request to them.
#include "station/rerozParameters.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>

#include "stationfile/valueFields.h"
#include "stationfile/valueForm.h"

namespace korval {

namespace {

// Given to the loader through expectValueForm whenever any field of a PARAMETERS line fails,
// whatever the cause.
constexpr const char* expectedForms =
    "fields of DIGITS n, HEX n, CHARS n (n from 1 to 99), TEXT word, ONE_OF word..., REST (last)";

// Form names, compared case-insensitively with a field's first word.
const struct {
    std::string_view name;
    gparameterForm form;
} formNames[] = {
    {"DIGITS", gparameterForm::digits}, {"HEX", gparameterForm::hex},     {"CHARS", gparameterForm::chars},
    {"TEXT", gparameterForm::text},     {"ONE_OF", gparameterForm::oneOf}, {"REST", gparameterForm::rest},
};

// Words of a request are printable and blank-free, so that a field splits on blanks.
bool isWord(std::string_view word) {
    // Accepts 0x21 to 0x7E only: unlike isRerozPrintable it excludes the blank, since fields split
    // on blanks.
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

// A field splits on whitespace: the first word names the form, the rest are its arguments, so "hex
// 4" gives form hex, width 4.
std::optional<gparameterPart> readPart(std::string_view field) {
    std::istringstream in{std::string(field)};
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty()) return std::nullopt;
    const auto named = std::find_if(std::begin(formNames), std::end(formNames),
                                    [&](const auto& entry) { return gstr::compareNoCase(entry.name, words.front()) == 0; });
    if (named == std::end(formNames)) return std::nullopt;
    gparameterPart part{named->form, 0, {words.begin() + 1, words.end()}};
    switch (part.form) {
        case gparameterForm::digits:
        case gparameterForm::hex:
        case gparameterForm::chars: {
            // The count must be one or two decimal digits, so stoul cannot overflow; "100" fails
            // here, and "0" fails the range check below.
            if (part.words.size() != 1 || part.words[0].size() > 2 ||
                !std::all_of(part.words[0].begin(), part.words[0].end(), ::isdigit)) {
                return std::nullopt;
            }
            part.width = std::stoul(part.words[0]);
            part.words.clear();
            if (part.width < 1 || part.width > grerozParameters::maximumWidth) return std::nullopt;
            return part;
        }
        case gparameterForm::text:
            if (part.words.size() != 1) return std::nullopt;
            // TEXT needs exactly one word, then shares ONE_OF's check that every word is printable
            // and blank-free.
            [[fallthrough]];
        case gparameterForm::oneOf:
            if (part.words.empty() || !std::all_of(part.words.begin(), part.words.end(), isWord)) return std::nullopt;
            return part;
        // REST takes no words after its name.
        case gparameterForm::rest: return part.words.empty() ? std::optional(part) : std::nullopt;
    }
    return std::nullopt;
}

// Cast to unsigned char before isxdigit, so a byte above 0x7F never reaches it as a negative
// value.
bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The characters the part takes from the start of text; nothing when it does not match.
std::optional<size_t> matchPart(const gparameterPart& part, std::string_view text) {
    switch (part.form) {
        case gparameterForm::digits:
        case gparameterForm::hex:
        case gparameterForm::chars: {
            // Fixed-width forms take exactly width characters: HEX 2 on "1Fz" takes "1F" and
            // leaves "z" for the next part; fewer than width characters fails.
            if (text.size() < part.width) return std::nullopt;
            const std::string_view taken = text.substr(0, part.width);
            if (part.form == gparameterForm::digits && !std::all_of(taken.begin(), taken.end(), isDigit)) return {};
            if (part.form == gparameterForm::hex && !std::all_of(taken.begin(), taken.end(), isHexDigit)) return {};
            return part.width;
        }
        case gparameterForm::text:
        case gparameterForm::oneOf:
            // Words are tried in declared order and the first prefix wins, so ONE_OF A AB on "AB"
            // takes only "A".
            for (const std::string& word : part.words) {
                if (text.starts_with(word)) return word.size();
            }
            return std::nullopt;
        // REST takes everything left, including nothing.
        case gparameterForm::rest: return text.size();
    }
    return std::nullopt;
}

}  // namespace

// Parts build in a local vector and are stored only on success, so a rejected line leaves the
// earlier parts_ unchanged.
bool grerozParameters::read(const gstr& value) {
    std::vector<gparameterPart> parts;
    uint32_t position = 0;
    // The last field is still read on the pass whose result ends the loop; a malformed field fails
    // the whole line.
    for (gfieldResult result = fieldMore; result == fieldMore;) {
        gstr field;
        result = nextField(value, position, field);
        std::optional<gparameterPart> part;
        if (result != fieldMalformed) part = readPart(field.view());
        // A part after REST fails, as does the 99th part, since the check runs while maximumParts
        // are already held.
        const bool afterRest = !parts.empty() && parts.back().form == gparameterForm::rest;
        if (!part || afterRest || parts.size() == maximumParts) {
            expectValueForm(expectedForms);
            return false;
        }
        parts.push_back(std::move(*part));
    }
    parts_ = std::move(parts);
    return true;
}

// Parts match left to right, each consuming its prefix: DIGITS 2, TEXT X on "12Y" takes "12", then
// TEXT fails, giving matched 1 and whole false.
gparameterMatch grerozParameters::match(std::string_view parameters) const {
    gparameterMatch result;
    for (const gparameterPart& part : parts_) {
        const std::optional<size_t> taken = matchPart(part, parameters);
        if (!taken) return result;
        parameters.remove_prefix(*taken);
        ++result.matched;
    }
    // whole also needs every character used: DIGITS 2 on "123" matches one part but leaves "3", so
    // whole is false.
    result.whole = parameters.empty();
    return result;
}

}  // namespace korval

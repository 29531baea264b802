// Readers of the value forms shared by many declarations.
#include "stationfile/declarationValues.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"
#include "stationfile/valueForm.h"

namespace korval {

namespace {

constexpr auto accepted = greceiveResult::accepted;
constexpr auto badValue = greceiveResult::badValue;

// Refuses the value, naming the form it should have had.
greceiveResult refuse(std::string form) {
    // The stored form is what lineFault later takes and prints after "expected".
    expectValueForm(std::move(form));
    return badValue;
}

// The "once" rule for a text, which stays null until its line is read.
greceiveResult textOnce(const gstr& value, gstr& out, greceiveResult (*read)(const gstr&, gstr&)) {
    // Null, not empty, marks an unread line. out is assigned only on acceptance, so a refused line
    // leaves it null and a later line may still set it.
    if (!out.isNull()) return greceiveResult::twice;
    gstr field;
    greceiveResult result = read(value, field);
    // Reading into a scratch field keeps a refused value out of out.
    if (result == accepted) out = std::move(field);
    return result;
}

}  // namespace

greceiveResult singleField(const gstr& value, gstr& out) {
    uint32_t position = 0;
    // An empty value is refused before parsing, but a quoted "" passes as one empty field.
    if (!value.isEmpty() && nextField(value, position, out) == fieldLast) return accepted;
    return refuse("one field (quoted when it holds a comma)");
}

greceiveResult singleFieldOnce(const gstr& value, gstr& out) { return textOnce(value, out, singleField); }

greceiveResult nameField(const gstr& value, gstr& out) {
    greceiveResult result = singleField(value, out);
    // When singleField refuses, this refuses again with the name form.
    if (result == accepted && !out.isEmpty()) return accepted;
    return refuse("a name, one field that is not empty");
}

greceiveResult nameOnce(const gstr& value, gstr& out) { return textOnce(value, out, nameField); }

greceiveResult fieldList(const gstr& value, size_t minimum, size_t maximum, std::vector<gstr>& out) {
    out.clear();
    uint32_t position = 0;
    // An empty value starts the loop as malformed and goes straight to the refusal. The loop stops
    // at maximum fields, at a malformed or empty field, or at the last field. For minimum 2 and
    // maximum 3, "A, B, C, D" breaks after three fields and is refused with "2 to 3 fields, none
    // of them empty".
    for (gfieldResult result = value.isEmpty() ? fieldMalformed : fieldMore; result == fieldMore;) {
        if (out.size() == maximum) break;
        gstr field;
        result = nextField(value, position, field);
        if (result == fieldMalformed || field.isEmpty()) break;
        out.push_back(std::move(field));
        if (result == fieldLast && out.size() >= minimum) return accepted;
    }
    // For example, minimum 2 with no maximum builds "at least 2 fields, none of them empty".
    std::string count = std::to_string(minimum);
    if (maximum == SIZE_MAX) {
        count = "at least " + count;
    } else if (maximum != minimum) {
        count += " to " + std::to_string(maximum);
    }
    return refuse(count + (maximum == 1 ? " field" : " fields") + ", none of them empty");
}

greceiveResult keywordOnce(const gstr& value, std::initializer_list<int32_t> choices, std::optional<int32_t>& out) {
    return valueOnce(out, [&](int32_t& id) {
        uint32_t position = 0;
        if (lookupValueKeyword(value, position, id) == fieldLast &&
            std::find(choices.begin(), choices.end(), id) != choices.end()) {
            return accepted;
        }
        return refuse(keywordChoices(choices));
    });
}

greceiveResult yesNoOnce(const gstr& value, std::optional<bool>& out) {
    // The twice check is made here because id is a fresh optional, so keywordOnce's own once rule
    // never fires.
    if (out) return greceiveResult::twice;
    std::optional<int32_t> id;
    greceiveResult result = keywordOnce(value, {kwYES, kwNO}, id);
    if (result == accepted) out = *id == kwYES;
    return result;
}

greceiveResult integerOnce(const gstr& value, int32_t minimum, std::optional<int32_t>& out) {
    return valueOnce(out, [&](int32_t& number) {
        uint32_t position = 0;
        // integerField bounds the top at the 32-bit range, so only the minimum is checked here.
        if (integerField(value, position, number) == fieldLast && number >= minimum) return accepted;
        return refuse(minimum == INT32_MIN ? std::string("a 32-bit integer")
                                           : "an integer from " + std::to_string(minimum) + " to 2147483647");
    });
}

greceiveResult realOnce(const gstr& value, std::optional<double>& out) {
    return valueOnce(out, [&](double& number) {
        return firstField(realField, value, number) == fieldLast ? accepted : refuse("a real number");
    });
}

greceiveResult durationOnce(const gstr& value, std::optional<int32_t>& outMs) {
    return valueOnce(outMs, [&](int32_t& ms) {
        uint32_t position = 0;
        double seconds = 0;
        // Above 0, and small enough to count in 32-bit milliseconds.
        if (realField(value, position, seconds) != fieldLast || !(seconds > 0) || seconds > 2147483.0) {
            return refuse("a duration in seconds, a real number above 0 and at most 2147483");
        }
        // 1.5 s gives 1500 ms. 0.0004 s rounds to 0 ms and is raised to 1, so an accepted duration
        // is never 0.
        ms = std::max(1, static_cast<int32_t>(std::lround(seconds * 1000.0)));
        return accepted;
    });
}

}  // namespace korval

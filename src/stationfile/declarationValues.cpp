// Readers of the value forms shared by many declarations.
#include "stationfile/declarationValues.h"

#include <algorithm>
#include <cmath>

#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"

namespace korval {

namespace {

constexpr auto accepted = greceiveResult::accepted;
constexpr auto badValue = greceiveResult::badValue;

// The "once" rule for a text, which stays null until its line is read.
greceiveResult textOnce(const gstr& value, gstr& out, greceiveResult (*read)(const gstr&, gstr&)) {
    if (!out.isNull()) return greceiveResult::twice;
    gstr field;
    greceiveResult result = read(value, field);
    if (result == accepted) out = std::move(field);
    return result;
}

}  // namespace

greceiveResult singleField(const gstr& value, gstr& out) {
    if (value.isEmpty()) return badValue;
    uint32_t position = 0;
    return nextField(value, position, out) == fieldLast ? accepted : badValue;
}

greceiveResult singleFieldOnce(const gstr& value, gstr& out) { return textOnce(value, out, singleField); }

greceiveResult nameField(const gstr& value, gstr& out) {
    greceiveResult result = singleField(value, out);
    return result == accepted && out.isEmpty() ? badValue : result;
}

greceiveResult nameOnce(const gstr& value, gstr& out) { return textOnce(value, out, nameField); }

greceiveResult fieldList(const gstr& value, size_t minimum, size_t maximum, std::vector<gstr>& out) {
    out.clear();
    if (value.isEmpty()) return badValue;
    uint32_t position = 0;
    for (gfieldResult result = fieldMore; result == fieldMore;) {
        if (out.size() == maximum) return badValue;
        gstr field;
        result = nextField(value, position, field);
        if (result == fieldMalformed || field.isEmpty()) return badValue;
        out.push_back(std::move(field));
    }
    return out.size() >= minimum ? accepted : badValue;
}

greceiveResult keywordOnce(const gstr& value, std::initializer_list<int32_t> choices, std::optional<int32_t>& out) {
    return valueOnce(out, [&](int32_t& id) {
        uint32_t position = 0;
        if (lookupValueKeyword(value, position, id) != fieldLast) return badValue;
        return std::find(choices.begin(), choices.end(), id) != choices.end() ? accepted : badValue;
    });
}

greceiveResult yesNoOnce(const gstr& value, std::optional<bool>& out) {
    if (out) return greceiveResult::twice;
    std::optional<int32_t> id;
    greceiveResult result = keywordOnce(value, {kwYES, kwNO}, id);
    if (result == accepted) out = *id == kwYES;
    return result;
}

greceiveResult integerOnce(const gstr& value, int32_t minimum, std::optional<int32_t>& out) {
    return valueOnce(out, [&](int32_t& number) {
        uint32_t position = 0;
        return integerField(value, position, number) == fieldLast && number >= minimum ? accepted : badValue;
    });
}

greceiveResult realOnce(const gstr& value, std::optional<double>& out) {
    return valueOnce(out, [&](double& number) {
        return firstField(realField, value, number) == fieldLast ? accepted : badValue;
    });
}

greceiveResult durationOnce(const gstr& value, std::optional<int32_t>& outMs) {
    return valueOnce(outMs, [&](int32_t& ms) {
        uint32_t position = 0;
        double seconds = 0;
        // Above 0, and small enough to count in 32-bit milliseconds.
        if (realField(value, position, seconds) != fieldLast || !(seconds > 0) || seconds > 2147483.0) return badValue;
        ms = std::max(1, static_cast<int32_t>(std::lround(seconds * 1000.0)));
        return accepted;
    });
}

}  // namespace korval

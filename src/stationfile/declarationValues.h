// Readers of the value forms shared by many declarations: a single field, a name,
// YES or NO, one keyword of a list, numbers of one field, durations. Each answers the
// receiver's result (accepted or badValue), and the "once" forms refuse a second
// line with twice.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/gstr.h"
#include "stationfile/keywordReceiver.h"

namespace korval {

// Reads the value with read (which fills a T and answers) unless out is already
// set: the "once" rule of every keyword that may be given a single time.
template <class T, class Read>
greceiveResult valueOnce(std::optional<T>& out, Read read) {
    if (out) return greceiveResult::twice;
    T value{};
    greceiveResult result = read(value);
    if (result == greceiveResult::accepted) out = std::move(value);
    return result;
}

// Exactly one field, and the value is not empty (a quoted "" is an empty field).
greceiveResult singleField(const gstr& value, gstr& out);
// The same once: out stays null until its line is read.
greceiveResult singleFieldOnce(const gstr& value, gstr& out);

// Exactly one field that is not empty: a name.
greceiveResult nameField(const gstr& value, gstr& out);
// The same once: out stays null until its line is read.
greceiveResult nameOnce(const gstr& value, gstr& out);

// Between minimum and maximum fields, none of them empty.
greceiveResult fieldList(const gstr& value, size_t minimum, size_t maximum, std::vector<gstr>& out);

// YES or NO, once.
greceiveResult yesNoOnce(const gstr& value, std::optional<bool>& out);

// One station keyword out of choices, once.
greceiveResult keywordOnce(const gstr& value, std::initializer_list<int32_t> choices, std::optional<int32_t>& out);

// One signed 32-bit integer field of at least minimum, once.
greceiveResult integerOnce(const gstr& value, int32_t minimum, std::optional<int32_t>& out);

// One real number field, once.
greceiveResult realOnce(const gstr& value, std::optional<double>& out);

// A duration in seconds (one real field, above 0), once, kept in milliseconds.
greceiveResult durationOnce(const gstr& value, std::optional<int32_t>& outMs);

}  // namespace korval

// Value forms of the source blocks: masks with their expected value, unsigned and
// real numbers, durations in seconds held in milliseconds, and names of declared
// objects resolved by cross reference. Each reads one line, once.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/gstr.h"
#include "station/declarationValues.h"
#include "station/keywordReceiver.h"
#include "station/station.h"

namespace korval {

// MASK mask [, value]: the mask is not 0; the value defaults to 0.
struct gbitMask {
    uint32_t mask = 0;
    uint32_t value = 0;
};
greceiveResult bitMaskOnce(const gstr& value, std::optional<gbitMask>& out);

greceiveResult unsignedOnce(const gstr& value, std::optional<uint32_t>& out);
greceiveResult realOnce(const gstr& value, std::optional<double>& out);

// Seconds, not negative, times 1000 rounded up, below 4294967295.
greceiveResult sourceDurationOnce(const gstr& value, std::optional<uint32_t>& outMs);

// One non-empty field naming an object of table, found or made by crossReference
// so that it may be declared later in the file.
template <class T>
greceiveResult nameOnce(gstation& station, jhashDatabaseTable<T>& table, const gstr& value, T*& slot) {
    if (slot) return greceiveResult::twice;
    gstr name;
    greceiveResult result = singleField(value, name);
    if (result != greceiveResult::accepted) return result;
    if (name.isEmpty()) return greceiveResult::badValue;
    slot = table.crossReference(name, station.undefinedReferences());
    return result;
}

}  // namespace korval

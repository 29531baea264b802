// Value forms of the source blocks: masks with their expected value, unsigned
// numbers, durations in seconds held in milliseconds, and names of declared
// objects resolved by cross reference. Each reads one line, once.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/gstr.h"
#include "registers/registerContext.h"
#include "stationfile/declarationValues.h"
#include "stationfile/keywordReceiver.h"

namespace korval {

// MASK mask [, value]: the mask is not 0; the value defaults to 0.
struct gbitMask {
    uint32_t mask = 0;
    uint32_t value = 0;
};
greceiveResult bitMaskOnce(const gstr& value, std::optional<gbitMask>& out);

greceiveResult unsignedOnce(const gstr& value, std::optional<uint32_t>& out);

// Seconds, not negative, times 1000 rounded up, below 4294967295.
greceiveResult sourceDurationOnce(const gstr& value, std::optional<uint32_t>& outMs);

// One non-empty field naming an object, found or made by refer(name) (a cross
// reference) so that it may be declared later in the file.
template <class T, class Refer>
greceiveResult nameOnce(const gstr& value, T*& slot, Refer refer) {
    if (slot) return greceiveResult::twice;
    gstr name;
    greceiveResult result = nameField(value, name);
    if (result == greceiveResult::accepted) slot = refer(name);
    return result;
}

// The same for an object of one of the station's tables.
template <class T>
greceiveResult nameOnce(gregisterContext& station, jhashDatabaseTable<T>& table, const gstr& value, T*& slot) {
    return nameOnce(value, slot, [&](const gstr& name) { return table.crossReference(name, station.undefinedReferences()); });
}

// The same for a program, which only the station can make.
inline greceiveResult programNameOnce(gregisterContext& station, const gstr& value, gprogram*& slot) {
    return nameOnce(value, slot, [&](const gstr& name) { return station.referToProgram(name); });
}

}  // namespace korval

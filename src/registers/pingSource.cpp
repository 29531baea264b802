// gpingSource: its block (ADDRESS, INTERVAL, RETRIES, TIMEOUT, ERROR_AS_ALARM) and
// what each check's outcome makes of the register.
#include "registers/pingSource.h"

#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "registers/sourceMakers.h"
#include "registers/sourceValues.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"

namespace korval {

namespace {

// What read takes from the line (a duration in milliseconds, a count), once, and
// of at least minimum.
template <class Read>
greceiveResult atLeast(uint32_t minimum, std::optional<uint32_t>& slot, Read read) {
    // A repeated keyword is refused before its value is read, and the first value stays.
    if (slot) return greceiveResult::twice;
    std::optional<uint32_t> number;
    greceiveResult result = read(number);
    // A failed read passes its result through unchanged and leaves slot empty.
    if (result != greceiveResult::accepted) return result;
    // A value below the minimum, e.g. INTERVAL 500 against 1000, is badValue. slot stays empty, so
    // a later line for the keyword can still be accepted.
    if (*number < minimum) return greceiveResult::badValue;
    slot = number;
    return result;
}

}  // namespace

// getBistateSupplement creates the bistate supplement when the owner has no class yet; the
// reference is taken once and kept for checked().
gpingSource::gpingSource(gregister& owner) : owner_(owner), bistate_(*owner.getBistateSupplement()) {}

greceiveResult gpingSource::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwADDRESS:
            // ADDRESS must be one strict IPv4 field: firstField must report it as the last field,
            // so anything after the address makes the value bad.
            return valueOnce(address_, [&](gipv4Address& address) {
                return firstField(ipv4Field, value, address, gaddressCheck::strict) == fieldLast
                           ? greceiveResult::accepted
                           : greceiveResult::badValue;
            });
        // Missing INTERVAL, RETRIES and TIMEOUT values fall back to the class defaults through the
        // getters.
        case kwINTERVAL: return atLeast(1000, intervalMs_, [&](auto& read) { return sourceDurationOnce(value, read); });
        case kwRETRIES: return atLeast(1, retries_, [&](auto& read) { return unsignedOnce(value, read); });
        case kwTIMEOUT: return atLeast(1, timeoutMs_, [&](auto& read) { return sourceDurationOnce(value, read); });
        case kwERROR_AS_ALARM: return yesNoOnce(value, errorAsAlarm_);
        // Any other keyword goes to the handling every source shares.
        default: return gregisterSource::receiveKeyword(id, value);
    }
}


void gpingSource::checked(gpingResult result) {
    switch (result) {
        case gpingResult::answered:
        case gpingResult::noAnswer:
            // An answer or a silence proves the network works, so a communication error is
            // cleared. noAnswer turns the register on and answered turns it off.
            owner_.setCommError(false);
            bistate_.setValue(result == gpingResult::noAnswer, /*immediate*/ false);
            return;
        case gpingResult::unreachable:
            if (errorAsAlarm()) {
                // With ERROR_AS_ALARM the unreachable host goes through the noAnswer case: the
                // error is cleared and the register turns on.
                checked(gpingResult::noAnswer);
            } else if (owner_.followsCommunication()) {
                // Only a register that follows communication (AUTO_MASK, default yes) is put in
                // error; otherwise it is left without value.
                owner_.setCommError(true);
            } else {
                owner_.setNoValue(true, gflagChange::announced);
            }
            return;
        case gpingResult::cannotCheck: owner_.setNoValue(true, gflagChange::announced); return;
    }
}

std::unique_ptr<gregisterSource> makePingSource(gregister& owner) { return std::make_unique<gpingSource>(owner); }

}  // namespace korval

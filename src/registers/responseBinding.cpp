// gresponseBinding: RESPONSE, KEY, OFFSET and LENGTH, and the binding at the end
// of the file.
#include "registers/responseBinding.h"

#include <vector>

#include "drivers/driver.h"
#include "drivers/patternValue.h"
#include "drivers/port.h"
#include "registers/registerContext.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"

namespace korval {

namespace {

// A signed 32-bit number of at least minimum into slot, once.
greceiveResult numberOnce(const gstr& value, int32_t minimum, bool& given, int32_t& slot) {
    if (given) return greceiveResult::twice;
    std::optional<int32_t> number;
    greceiveResult result = integerOnce(value, minimum, number);
    if (result != greceiveResult::accepted) return result;
    given = true;
    slot = *number;
    return result;
}

}  // namespace

greceiveResult gresponseBinding::receiveBindingKeyword(gregisterContext& station, int32_t id, const gstr& value) {
    switch (id) {
        case kwRESPONSE: return receiveResponse(station, value);
        case kwKEY: return patternOnce(value, gpatternVariant::full, key_);
        case kwOFFSET: return numberOnce(value, INT32_MIN, offsetGiven_, offset_);
        case kwLENGTH: return numberOnce(value, 1, lengthGiven_, length_);
        default: return greceiveResult::unknown;
    }
}

// Port and driver are found or made by name now; the message when the file is read.
greceiveResult gresponseBinding::receiveResponse(gregisterContext& station, const gstr& value) {
    if (port_) return greceiveResult::twice;
    std::vector<gstr> names;
    greceiveResult result = fieldList(value, 3, 3, names);
    if (result != greceiveResult::accepted) return result;
    port_ = station.ports().crossReference(names[0], station.undefinedReferences());
    driver_ = station.drivers().crossReference(names[1], station.undefinedReferences());
    messageName_ = std::move(names[2]);
    return result;
}

void gresponseBinding::bindAtEndOfFile(gregisterContext& station, std::string holder) {
    station.checkAtEndOfFile([this, holder = std::move(holder)](std::string& fault) { return bind(holder, fault); });
}

bool gresponseBinding::bind(const std::string& holder, std::string& fault) {
    response_ = driver_->findMessage(messageName_);
    if (!response_) {
        fault = holder + ": DRIVER " + std::string(driver_->name().view()) + " has no message " +
                std::string(messageName_.view());
        return false;
    }
    port_->bindField(*response_, *this);
    return true;
}

}  // namespace korval

// VALUE ANALOG NUMBER: REGISTER (an analog register), FORMAT SIGNED or UNSIGNED
// with its digits, FACTOR and OFFSET (reals), MASKED_STRING and ERROR_STRING (texts
// a reply frame can carry), each once.
#include "station/analogNumberField.h"

#include <algorithm>
#include <cmath>

#include "foundation/gnumFormat.h"
#include "registers/analogSupplement.h"
#include "registers/register.h"
#include "station/rerozParameters.h"
#include "station/station.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"
#include "stationfile/valueForm.h"

namespace korval {

greceiveResult ganalogNumberField::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwREGISTER: return readRegister(value);
        case kwFORMAT: return readFormat(value);
        case kwFACTOR: return realOnce(value, factor_);
        case kwOFFSET: return realOnce(value, offset_);
        case kwMASKED_STRING: return readText(value, maskedText_);
        case kwERROR_STRING: return readText(value, errorText_);
        default: return gkeywordReceiver::receiveKeyword(id, value);
    }
}

// The register may be declared later; naming it here makes it an analog register,
// so that a declaration of another class is refused as a name of another kind.
greceiveResult ganalogNumberField::readRegister(const gstr& value) {
    if (register_) return greceiveResult::twice;
    gstr name;
    const greceiveResult result = nameField(value, name);
    if (result != greceiveResult::accepted) return result;
    gregister* named = station_.registers().crossReference(name, station_.undefinedReferences());
    analog_ = static_cast<ganalogSupplement*>(named->setClass(grecordType::of(grecordKind::analogRegister)));
    if (!analog_) {
        expectValueForm("the name of an analog register");
        return greceiveResult::badValue;
    }
    register_ = named;
    return result;
}

greceiveResult ganalogNumberField::readFormat(const gstr& value) {
    if (digits_) return greceiveResult::twice;
    uint32_t position = 0;
    int32_t sign = 0;
    int32_t digits = 0;
    if (lookupValueKeyword(value, position, sign) != fieldMore || (sign != kwSIGNED && sign != kwUNSIGNED) ||
        integerField(value, position, digits) != fieldLast || digits < 1 || digits > maximumDigits) {
        expectValueForm("SIGNED or UNSIGNED, digits (1 to " + std::to_string(maximumDigits) + ")");
        return greceiveResult::badValue;
    }
    signed_ = sign == kwSIGNED;
    digits_ = digits;
    return greceiveResult::accepted;
}

// The texts travel in the reply frame as they are: printable characters only.
greceiveResult ganalogNumberField::readText(const gstr& value, gstr& out) {
    if (!out.isNull()) return greceiveResult::twice;
    gstr text;
    const greceiveResult result = singleField(value, text);
    if (result != greceiveResult::accepted) return result;
    const std::string_view view = text.view();
    if (!std::all_of(view.begin(), view.end(), [](char c) { return isRerozPrintable(static_cast<uint8_t>(c)); })) {
        expectValueForm("one field of printable characters (0x20 to 0x7E)");
        return greceiveResult::badValue;
    }
    out = std::move(text);
    return result;
}

void ganalogNumberField::appendTo(std::string& reply) const {
    const gregister& r = *register_;
    if (r.masked() || r.commError() || r.internallyMasked()) {
        reply += maskedText_.view();
        return;
    }
    const double scaled = analog_->value() * factor_.value_or(1.0) + offset_.value_or(0.0);
    // A value the register does not have, or none that a number can show.
    if (r.noValue() || std::isnan(scaled)) {
        reply += errorText_.view();
        return;
    }
    gstr text;
    gnumFormat(10).appendToString(text, scaled, 0, *digits_,
                                  *signed_ ? gnumFormat::SignField::always : gnumFormat::SignField::none);
    reply += text.view();
}

}  // namespace korval

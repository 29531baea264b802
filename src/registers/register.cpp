// gregister: the declaration keywords every register class shares.
#include "registers/register.h"

#include "scl/program.h"
#include "station/declarationValues.h"
#include "station/station.h"
#include "station/stationKeywordIds.h"

namespace korval {

bool gregister::requestClass(const grecordType& type) {
    if (!class_) class_ = &type;
    return class_ == &type;
}

void gregister::define(const grecordType& type) { requestClass(type); }

greceiveResult gregister::receiveProgram(const gstr& value, gprogram*& slot) {
    if (slot) return greceiveResult::twice;
    gstr name;
    greceiveResult result = singleField(value, name);
    if (result != greceiveResult::accepted) return result;
    if (name.isEmpty()) return greceiveResult::badValue;
    slot = station().programs().crossReference(name, station().undefinedReferences());
    return greceiveResult::accepted;
}

greceiveResult gregister::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwLEVEL: {
            if (level_) return greceiveResult::twice;
            std::optional<int32_t> word;
            greceiveResult result = keywordOnce(value, {kwNONE, kwSTATUS, kwALARM, kwLATCHING_ALARM}, word);
            if (result != greceiveResult::accepted) return result;
            level_ = *word == kwNONE ? 1 : *word == kwSTATUS ? 2 : 3;
            latching_ = *word == kwLATCHING_ALARM;
            return result;
        }
        case kwLOG_MODE: {
            if (logMode_) return greceiveResult::twice;
            std::optional<int32_t> word;
            greceiveResult result = keywordOnce(value, {kwNORMAL, kwFILE_ONLY}, word);
            if (result == greceiveResult::accepted) logMode_ = *word == kwFILE_ONLY ? 1 : 0;
            return result;
        }
        case kwLOCAL: return yesNoOnce(value, local_);
        case kwMASK: return yesNoOnce(value, mask_);
        case kwNEW_LOG_STRINGS: return yesNoOnce(value, newLogStrings_);
        case kwSET_LOG_STRINGS: return yesNoOnce(value, setLogStrings_);
        case kwSET_TITLE: return yesNoOnce(value, setTitle_);
        case kwASK_MASK: return yesNoOnce(value, askMask_);
        case kwAUTO_MASK: return yesNoOnce(value, autoMask_);
        case kwHIDDEN: return yesNoOnce(value, hidden_);
        case kwON_LOG_STR: return singleFieldOnce(value, onLog_);
        case kwOFF_LOG_STR: return singleFieldOnce(value, offLog_);
        case kwACK_LOG_STR: return singleFieldOnce(value, ackLog_);
        case kwMASK_LOG_STR: return singleFieldOnce(value, maskLog_);
        case kwUNMASK_LOG_STR: return singleFieldOnce(value, unmaskLog_);
        case kwON_CONTROL: return receiveProgram(value, onControl_);
        case kwOFF_CONTROL: return receiveProgram(value, offControl_);
        case kwACK_CONTROL: return receiveProgram(value, ackControl_);
        case kwMASK_CONTROL: return receiveProgram(value, maskControl_);
        case kwUNMASK_CONTROL: return receiveProgram(value, unmaskControl_);
        default: return gdeclaredObject::receiveKeyword(id, value);
    }
}

void gregister::finish() {
    // Asking before masking defaults to the title permission, and neither the mask
    // question nor the log strings are offered to a user who may not rename.
    if (!askMask_) askMask_ = userMaySetTitle();
    if (!userMaySetTitle()) {
        askMask_ = false;
        setLogStrings_ = false;
    }
    gdeclaredObject::finish();
}

const gstr& gregister::logString(logEvent event) const {
    switch (event) {
        case logEvent::on: return onLog_;
        case logEvent::off: return offLog_;
        case logEvent::acknowledge: return ackLog_;
        case logEvent::mask: return maskLog_;
        case logEvent::unmask: break;
    }
    return unmaskLog_;
}

gprogram* gregister::control(controlEvent event) const {
    switch (event) {
        case controlEvent::on: return onControl_;
        case controlEvent::off: return offControl_;
        case controlEvent::acknowledge: return ackControl_;
        case controlEvent::mask: return maskControl_;
        case controlEvent::unmask: break;
    }
    return unmaskControl_;
}

}  // namespace korval

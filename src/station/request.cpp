// grequest: OPCODE one character, PARAMETERS the forms, TYPE PROGRAM and a program
// name; each once.
#include "station/request.h"

#include <vector>

#include "station/station.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueForm.h"

namespace korval {

namespace {

// The letters the uplink line answers itself: a REQUEST for them would never run.
constexpr char userLetter = 'U';
constexpr char acknowledgeLetter = 'A';

}  // namespace

greceiveResult grequest::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwOPCODE: return readOpcode(value);
        case kwPARAMETERS: return readParameters(value);
        case kwTYPE: return readType(value);
        default: return gdeclaredIn::receiveKeyword(id, value);
    }
}

greceiveResult grequest::readOpcode(const gstr& value) {
    if (letter_) return greceiveResult::twice;
    gstr field;
    const greceiveResult result = singleField(value, field);
    if (result != greceiveResult::accepted) return result;
    const char letter = field.length() == 1 ? field.view()[0] : '\0';
    if (letter < 0x20 || letter > 0x7E || letter == userLetter || letter == acknowledgeLetter) {
        expectValueForm("one printable character other than U and A");
        return greceiveResult::badValue;
    }
    letter_ = letter;
    return greceiveResult::accepted;
}

greceiveResult grequest::readParameters(const gstr& value) {
    if (parametersRead_) return greceiveResult::twice;
    if (!parameters_.read(value)) return greceiveResult::badValue;
    parametersRead_ = true;
    return greceiveResult::accepted;
}

greceiveResult grequest::readType(const gstr& value) {
    if (program_) return greceiveResult::twice;
    std::vector<gstr> fields;
    const greceiveResult result = fieldList(value, 2, 2, fields);
    if (result != greceiveResult::accepted || gstr::compareNoCase(fields[0].view(), "PROGRAM") != 0) {
        expectValueForm("PROGRAM, a program name");
        return greceiveResult::badValue;
    }
    program_ = station().referToProgram(fields[1]);
    return greceiveResult::accepted;
}

}  // namespace korval

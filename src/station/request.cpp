// grequest: OPCODE one character, PARAMETERS the forms, TYPE PROGRAM and a program
// name or TYPE REPLY, each once; VALUE ANALOG NUMBER opens a field of the fixed
// reply, as many as wanted.
#include "station/request.h"

#include "station/station.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"
#include "stationfile/valueForm.h"

namespace korval {

namespace {

// The letters the uplink line answers itself: a REQUEST for them would never run.
constexpr char userLetter = 'U';
constexpr char acknowledgeLetter = 'A';

}  // namespace

grequest::~grequest() = default;

void grequest::define(const grecordType& type) {
    gdeclaredIn::define(type);
    station().requestDeclared(*this);
}

greceiveResult grequest::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwOPCODE: return readOpcode(value);
        case kwPARAMETERS: return readParameters(value);
        case kwTYPE: return readType(value);
        case kwVALUE: return openField(value);
        default: return gdeclaredIn::receiveKeyword(id, value);
    }
}

bool grequest::isComplete() const {
    if (!letter_) return false;
    return fixedReply_ ? !fields_.empty() : program_ != nullptr;
}

std::string grequest::fixedReply() const {
    std::string reply;
    for (const auto& field : fields_) field->appendTo(reply);
    return reply;
}

greceiveResult grequest::readOpcode(const gstr& value) {
    if (letter_) return greceiveResult::twice;
    gstr field;
    const greceiveResult result = singleField(value, field);
    if (result != greceiveResult::accepted) return result;
    const char letter = field.length() == 1 ? field.view()[0] : '\0';
    if (!isRerozPrintable(static_cast<uint8_t>(letter)) || letter == userLetter || letter == acknowledgeLetter) {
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

// A TYPE after fields can only be REPLY: fields belong to a fixed reply.
greceiveResult grequest::readType(const gstr& value) {
    if (program_ || fixedReply_) return greceiveResult::twice;
    std::vector<gstr> fields;
    if (fieldList(value, 1, 2, fields) == greceiveResult::accepted) {
        const bool program = gstr::compareNoCase(fields[0].view(), "PROGRAM") == 0;
        if (program && fields.size() == 2 && fields_.empty()) {
            program_ = station().referToProgram(fields[1]);
            return greceiveResult::accepted;
        }
        if (!program && fields.size() == 1 && gstr::compareNoCase(fields[0].view(), "REPLY") == 0) {
            fixedReply_ = true;
            return greceiveResult::accepted;
        }
    }
    expectValueForm(fields_.empty() ? "PROGRAM, a program name; or REPLY" : "REPLY (the request has VALUE fields)");
    return greceiveResult::badValue;
}

// A program's request has no fields; ANALOG NUMBER is the one kind of field.
greceiveResult grequest::openField(const gstr& value) {
    if (program_) return greceiveResult::unknown;
    uint32_t position = 0;
    int32_t kind = 0;
    if (lookupValueKeyword(value, position, kind) != fieldLast || kind != kwANALOG_NUMBER) {
        expectValueForm("ANALOG NUMBER");
        return greceiveResult::badValue;
    }
    fields_.push_back(std::make_unique<ganalogNumberField>(station()));
    openBlock(*fields_.back());
    return greceiveResult::accepted;
}

}  // namespace korval

// grequest: OPCODE, PARAMETERS and TYPE, one field each, once.
#include "station/request.h"

#include "station/declarationValues.h"
#include "station/stationKeywordIds.h"

namespace korval {

greceiveResult grequest::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwOPCODE: return singleFieldOnce(value, opcode_);
        case kwPARAMETERS: return singleFieldOnce(value, parameters_);
        case kwTYPE: return singleFieldOnce(value, type_);
        default: return gdeclaredObject::receiveKeyword(id, value);
    }
}

}  // namespace korval

// grequest: OPCODE, PARAMETERS and TYPE, one field each, once.
#include "station/request.h"

#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

greceiveResult grequest::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwOPCODE: return singleFieldOnce(value, opcode_);
        case kwPARAMETERS: return singleFieldOnce(value, parameters_);
        case kwTYPE: return singleFieldOnce(value, type_);
        default: return gdeclaredIn::receiveKeyword(id, value);
    }
}

}  // namespace korval

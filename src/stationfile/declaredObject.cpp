// gdeclaredObject: TITLE, and END through the base receiver.
#include "stationfile/declaredObject.h"

#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

greceiveResult gdeclaredObject::receiveKeyword(int32_t id, const gstr& value) {
    if (id == kwTITLE) return singleFieldOnce(value, title_);
    return gkeywordReceiver::receiveKeyword(id, value);
}

}  // namespace korval

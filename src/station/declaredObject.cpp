// gdeclaredObject: TITLE, and END through the base receiver.
#include "station/declaredObject.h"

#include "station/declarationValues.h"
#include "station/stationKeywordIds.h"

namespace korval {

greceiveResult gdeclaredObject::receiveKeyword(int32_t id, const gstr& value) {
    if (id == kwTITLE) return singleFieldOnce(value, title_);
    return gkeywordReceiver::receiveKeyword(id, value);
}

}  // namespace korval

// gkeywordReceiver: block delegation and the END line.
#include "stationfile/keywordReceiver.h"

#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueForm.h"

namespace korval {

// Forwards through each open block in turn, since the delegate runs this same method, so a line
// reaches the innermost one. A closed result, the block's complete END, drops the block and counts
// as accepted here; any other result, incomplete included, passes up unchanged and keeps the block
// open.
greceiveResult gkeywordReceiver::dispatch(int32_t id, const gstr& value) {
    if (!delegate_) return receiveKeyword(id, value);
    greceiveResult result = delegate_->dispatch(id, value);
    if (result != greceiveResult::closed) return result;
    // From now on, lines go to this receiver's own receiveKeyword.
    delegate_ = nullptr;
    return greceiveResult::accepted;
}

greceiveResult gkeywordReceiver::receiveKeyword(int32_t id, const gstr& value) {
    if (id != kwEND) return greceiveResult::unknown;
    if (!value.isEmpty()) {
        expectValueForm("no value");
        return greceiveResult::badValue;
    }
    finish();
    // finish() runs first, so completeness is judged on the finished state.
    return isComplete() ? greceiveResult::closed : greceiveResult::incomplete;
}

}  // namespace korval

// gmessageSource: the binding lines of a source block, and the register state
// each report of the polling engine leads to.
#include "registers/messageSource.h"

#include "registers/register.h"

namespace korval {

std::string sourceHolderName(const gregister& owner) {
    return "SOURCE of register " + std::string(owner.name().view());
}

greceiveResult gmessageSource::receiveKeyword(int32_t id, const gstr& value) {
    greceiveResult result = receiveBindingKeyword(owner_.station(), id, value);
    if (result == greceiveResult::unknown) result = receiveSourceKeyword(id, value);
    return result == greceiveResult::unknown ? gregisterSource::receiveKeyword(id, value) : result;
}

void gmessageSource::finish() {
    if (isComplete()) bindAtEndOfFile(owner_.station(), sourceHolderName(owner_));
}

void gmessageSource::decode(const uint8_t* bytes, size_t length) {
    owner_.setCommError(false);
    if (!storeField(bytes, length)) owner_.setNoValue(true, gflagChange::announced);
}

void gmessageSource::setInactive(bool inactive) {
    if (inactive) owner_.setNoValue(true, gflagChange::announced);
}

// Whatever the register showed is stale: it keeps no value. Only a register that
// follows communication shows a lost transaction as a communication error too.
void gmessageSource::fail(bool communicationLost) {
    owner_.setCommError(communicationLost);
    owner_.setNoValue(true, gflagChange::announced);
}

}  // namespace korval

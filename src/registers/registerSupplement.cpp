// gregisterSupplement: the base operations, the source, and the texts thrown by
// operations a class does not have.
#include "registers/registerSupplement.h"


namespace korval {

gregisterSupplement::~gregisterSupplement() = default;

// The base class has no class keywords; block is left untouched.
greceiveResult gregisterSupplement::receiveClassKeyword(int32_t, const gstr&, gkeywordReceiver*&) {
    return greceiveResult::unknown;
}

// False without a source, so a register without one never waits for a fresh value after an error.
bool gregisterSupplement::sourceQuery() const { return source_ && source_->expectsFreshValue(); }

void gregisterSupplement::sourceNotice(bool available) {
    // Without a source the availability notice is dropped.
    if (source_) source_->registerAvailabilityChanged(available);
}

// Replaces and destroys any earlier source.
void gregisterSupplement::setSource(std::unique_ptr<gregisterSource> source) { source_ = std::move(source); }

// Each of these throws a string literal, so a handler must catch const char* to see the text.
bool gregisterSupplement::getPolarity() const { throw "gregisterSupplement::getPolarity() was called"; }
void gregisterSupplement::setPolarity(bool) { throw "gregisterSupplement::setPolarity() was called"; }
gstr gregisterSupplement::getUnits() const { throw "gregisterSupplement::getUnits() was called"; }
void gregisterSupplement::setUnits(const gstr&) { throw "gregisterSupplement::setUnits() was called"; }
void gregisterSupplement::deleteUnits() { throw "gregisterSupplement::deleteUnits() was called"; }
int32_t gregisterSupplement::getDecimals() const { throw "gregisterSupplement::getDecimals() was called"; }
void gregisterSupplement::setDecimals(int32_t) { throw "gregisterSupplement::setDecimals() was called"; }
void gregisterSupplement::updateChangedUserData() { throw "gregisterSupplement::updateChangedUserData() was called"; }

void gregisterSupplement::transmitState(fbyteStream&, uint8_t) const {
    // The base knows no state opcode; a class with its own opcodes overrides both encodings.
    throw "illegal opcode in gregisterSupplement::transmitState()";
}

void gregisterSupplement::receiveState(fbyteStream&, uint8_t) {
    throw "illegal opcode in gregisterSupplement::receiveState()";
}

}  // namespace korval

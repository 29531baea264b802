// The register-state messages: gregister's writers and readers of each opcode at
// the peer's protocol version, and the dispatcher of the receiving side.
#include "registers/registerMessages.h"

#include "net/byteStream.h"
#include "registers/alarmCounters.h"
#include "registers/register.h"
#include "registers/registerContext.h"
#include "registers/registerDisplays.h"
#include "registers/registerSupplement.h"

namespace korval {

// A register of no class yet has no value to take from a peer.
gregisterSupplement& gregister::receivingSupplement() {
    // Throwing fsocketBadData turns a message for a classless register into malformed data for the
    // reader, instead of a null dereference.
    if (!supplement_) throw fsocketBadData;
    return *supplement_;
}

// The four-byte status block: the condition as a flag, the latch state as its
// number (0 not latching, 1 armed, 2 latched).
void gregister::writeStatus(fbyteStream& stream) const {
    // The byte order must match readStatus, which takes block[0] to block[3] as noValue,
    // condition, latch state and acknowledged.
    writeFlag(stream, noValue_);
    writeFlag(stream, condition_ == gcondition::abnormal);
    writeByte(stream, static_cast<uint8_t>(latchState_.load()));
    writeFlag(stream, acknowledged_);
}

void gregister::readStatus(fbyteStream& stream) {
    uint8_t block[4];
    stream.read(block, sizeof block);
    // The latch byte is checked before any field is assigned, so a block with a latch above 2
    // leaves the register unchanged.
    if (block[2] > static_cast<uint8_t>(glatchState::latched)) throw fsocketBadData;
    noValue_ = block[0] != 0;
    condition_ = abnormalIf(block[1] != 0);
    latchState_ = static_cast<glatchState>(block[2]);
    acknowledged_ = block[3] != 0;
}

void gregister::transmitState(fbyteStream& stream, uint8_t opcode) const {
    if (isLocal()) return;
    if (!supplement_) throw "supplement NULL in gregister::transmitState()";
    const gregisterSupplement& supplement = *supplement_;
    // An internal mask reaches the peer as the error flag, and the receiver stores that flag in
    // commError_.
    const bool inError = commError_ || internallyMasked_;
    writeByte(stream, opcode);
    writeString(stream, name());
    switch (opcode) {
        case opValue:
            supplement.transmitValue(stream);
            writeStatus(stream);
            return;
        case opStatus: writeStatus(stream); return;
        case opNoValue: writeFlag(stream, noValue_); return;
        case opMask: writeFlag(stream, masked_); return;
        case opAvailability:
            writeFlag(stream, inError);
            // Peers at version 520 or later get the noValue flag inline. Older peers get a
            // separate opNoValue message appended to the same stream, but only when the register
            // is neither in error nor without value.
            if (stream.protocolVersion() >= versionAvailabilityNoValue) {
                writeFlag(stream, noValue_);
            } else if (!inError && !noValue_) {
                // An older peer marks the register without value on every opcode
                // 10; a register fully back is told so separately.
                transmitState(stream, opNoValue);
            }
            return;
        case opFullState:
            writeFlag(stream, masked_);
            // The hidden flag is written under the same version test that receiveFull reads it
            // with, which keeps the fields aligned.
            if (stream.protocolVersion() >= versionHiddenInFull) writeFlag(stream, hidden());
            writeFlag(stream, inError);
            supplement.transmitFull(stream);
            writeStatus(stream);
            return;
        case opTitle: {
            // The title is read under nameLock_ because receiveState and receiveDeclaration
            // replace it under that lock.
            std::lock_guard lock(nameLock_);
            writeString(stream, title_);
            return;
        }
        case opHidden: writeFlag(stream, hidden()); return;
        // Opcodes handled by the class, such as units and decimals, go to the supplement.
        default: supplement.transmitState(stream, opcode); return;
    }
}

void gregister::receiveState(fbyteStream& stream, uint8_t opcode) {
    // These snapshots let afterReceive count predicate changes and detect a normal-to-abnormal
    // edge.
    const gregisterPredicates before = predicates();
    const gcondition conditionBefore = condition_;
    switch (opcode) {
        case opStatus: readStatus(stream); break;
        case opNoValue: noValue_ = readFlag(stream); break;
        case opMask:
            // Only the masked flag comes from the message; the current commError_ and noValue_ are
            // passed back unchanged.
            applyReceivedAvailability({.masked = readFlag(stream), .commError = commError_, .noValue = noValue_});
            break;
        case opAvailability: {
            const bool inError = readFlag(stream);
            // A pre-520 peer sends no noValue flag, so the register is taken as without value. The
            // sender's follow-up opNoValue clears it when the register is fully back.
            const bool noValue = stream.protocolVersion() >= versionAvailabilityNoValue ? readFlag(stream) : true;
            applyReceivedAvailability({.masked = masked_, .commError = inError, .noValue = noValue});
            break;
        }
        case opTitle: {
            gstr title = readString(stream);
            {
                std::lock_guard lock(nameLock_);
                title_ = std::move(title);
            }
            if (links().nameDisplay) links().nameDisplay->showTitle();
            break;
        }
        case opHidden: hidden_ = readFlag(stream); break;
        default: receivingSupplement().receiveState(stream, opcode); break;
    }
    afterReceive(before, conditionBefore);
}

void gregister::receiveValue(fbyteStream& stream) {
    const gregisterPredicates before = predicates();
    const gcondition conditionBefore = condition_;
    receivingSupplement().receiveValue(stream);
    readStatus(stream);
    afterReceive(before, conditionBefore);
}

void gregister::receiveFull(fbyteStream& stream) {
    const gregisterPredicates before = predicates();
    const gcondition conditionBefore = condition_;
    const bool masked = readFlag(stream);
    // Fields are read in transmitState's opFullState order: masked, hidden (from 519), error flag,
    // class value, status block.
    if (stream.protocolVersion() >= versionHiddenInFull) hidden_ = readFlag(stream);
    const bool inError = readFlag(stream);
    // noValue_ is kept here; the status block read below overwrites it.
    applyReceivedAvailability({.masked = masked, .commError = inError, .noValue = noValue_});
    receivingSupplement().receiveFull(stream);
    readStatus(stream);  // the sender's status after the same change wins
    afterReceive(before, conditionBefore);
}

// A mirror enters or leaves unavailability as the sender did; the error flag of
// the sender goes into commError.
void gregister::applyReceivedAvailability(availabilityFlags received) {
    // setUnavailableByMaskOrError runs only when masked-or-in-error flips. For example, unmasking
    // while commError stays true changes nothing there.
    const bool wasMaskedOrInError = maskedOrInError();
    masked_ = received.masked;
    commError_ = received.commError;
    noValue_ = received.noValue;
    if (wasMaskedOrInError != maskedOrInError()) setUnavailableByMaskOrError(maskedOrInError());
}

// The local effects of a change, without logging and programs.
void gregister::afterReceive(gregisterPredicates before, gcondition conditionBefore) {
    refreshIndicators();
    refreshSummaries();
    // Only a normal-to-abnormal edge on an alarm register raises a new alarm; a message that
    // repeats an abnormal condition does not.
    if (isAlarmRegister() && conditionBefore == gcondition::normal && condition_ == gcondition::abnormal) {
        station().alarmCounters().newAlarm(*this);
    }
    countChange(before);
}

bool isRegisterOpcode(uint8_t code) {
    switch (code) {
        case opValue: case opStatus: case opNoValue: case opMask: case opAvailability: case opFullState:
        case opTitle: case opUnits: case opDecimals: case opHidden: return true;
        default: return false;
    }
}

gregister& receiveRegisterMessage(jhashDatabaseTable<gregister>& registers, fbyteStream& stream, uint8_t opcode) {
    // The opcode is rejected before the identifier is consumed from the stream.
    if (!isRegisterOpcode(opcode)) throw fsocketBadData;
    gregister* target = registers.find(readString(stream));
    if (!target || !target->supplement()) throw fsocketBadData;
    const bool analogOnly = opcode == opUnits || opcode == opDecimals;
    // Units and decimals are accepted only for analog registers; any other class throws.
    if (analogOnly && target->recordType()->kind() != grecordKind::analogRegister) throw fsocketBadData;
    if (opcode == opValue) {
        target->receiveValue(stream);
    } else if (opcode == opFullState) {
        target->receiveFull(stream);
    } else {
        target->receiveState(stream, opcode);
    }
    return *target;
}

}  // namespace korval

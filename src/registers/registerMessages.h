// The register-state messages: their opcodes, the protocol versions from which
// their encodings changed, and the receiving side's dispatcher that finds the
// register a message names. Each message is the opcode byte, the register's
// identifier and the opcode's payload (gregister::transmitState writes them).
#pragma once

#include <cstdint>

#include "foundation/jhashDatabaseTable.h"

namespace korval {

class fbyteStream;
class gregister;

enum gregisterOpcode : uint8_t {
    opValue = 6,          // class value, status block
    opStatus = 7,         // status block
    opNoValue = 8,        // noValue flag
    opMask = 9,           // masked flag
    opAvailability = 10,  // error flag, and from version 520 the noValue flag
    opFullState = 11,     // masked, hidden (519), error flag, full class value, status block
    opTitle = 35,         // title string
    opUnits = 79,         // analog units string
    opDecimals = 80,      // analog decimals
    opHidden = 82,        // hidden flag
};

// Peer protocol versions from which an encoding applies; older peers get the one before.
enum gregisterVersion : uint32_t {
    versionDeclarationFormat3 = 509,  // declaration format byte 3, with the repeat-on flag
    versionShownValue = 512,          // digital value followed by the value as shown
    versionAnalogFullUnits = 516,     // analog full value carries units and decimals
    versionMaskableFlag = 518,        // declaration carries the maskable flag
    versionHiddenInFull = 519,        // full state carries the hidden flag
    versionAvailabilityNoValue = 520, // availability carries the noValue flag
};

// True for the opcodes of the register-state messages, 82 (opHidden) included:
// the one list the dispatcher and the remote side's reader share.
bool isRegisterOpcode(uint8_t code);

// Reads the identifier (strict) and the payload of a message whose opcode byte was
// read, and applies it to the register of that name, which it answers. A name that is no register,
// a register without class, an opcode that is no register-state opcode or one the
// register's class does not carry all throw fsocketBadData.
gregister& receiveRegisterMessage(jhashDatabaseTable<gregister>& registers, fbyteStream& stream, uint8_t opcode);

}  // namespace korval

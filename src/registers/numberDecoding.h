// The number encodings of a register source's TYPE: how the bytes of a field
// become a 32-bit number, and which field lengths each encoding accepts.
// BIG ENDIAN is low byte first, LITTLE ENDIAN high byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/gstr.h"
#include "stationfile/keywordReceiver.h"

namespace korval {

enum class gnumberType {
    byte, signedByte,
    bigEndian, signedBigEndian, littleEndian, signedLittleEndian,
    decimal, hex, octal, binary,
    bcd,
};

// The 32-bit pattern the bytes give (signed encodings sign-extend from their sign
// byte); nothing when they give no number.
std::optional<uint32_t> decodeNumber(gnumberType type, const uint8_t* bytes, size_t length);

bool isSignedNumberType(gnumberType type);

// Whether a field of the given LENGTH (0: not given, the rest of the data) suits
// the encoding: one byte at most for the byte encodings, 2 to 4 for the endian
// ones, a LENGTH for BCD, anything for the text encodings.
bool lengthSuitsNumberType(gnumberType type, int32_t length);

// The TYPE line of a source block, and its decoding once the block is complete.
class gnumberDecoding {
public:
    greceiveResult receiveType(const gstr& value);
    // TYPE is given and suits the field's LENGTH.
    bool isComplete(int32_t length) const { return type_ && lengthSuitsNumberType(*type_, length); }
    std::optional<uint32_t> decode(const uint8_t* bytes, size_t length) const;
    bool isSigned() const { return type_ && isSignedNumberType(*type_); }

private:
    std::optional<gnumberType> type_;
};

}  // namespace korval

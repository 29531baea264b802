// Number decodings: the byte, endian, text and BCD encodings, and TYPE lines.
#include "registers/numberDecoding.h"

#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

namespace {

// Builds the number one byte at a time, most significant first: with lowFirst the last byte is
// read first, so {0x34, 0x12} gives 0x1234. A signed field whose high byte has its top bit set is
// sign-extended, so lowFirst {0x00, 0xFF} gives 0xFFFFFF00 (-256); a four-byte field already fills
// 32 bits. An empty field or one longer than four bytes gives nothing.
std::optional<uint32_t> endianNumber(const uint8_t* bytes, size_t length, bool lowFirst, bool isSigned) {
    if (length == 0 || length > 4) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = lowFirst ? bytes[length - 1 - i] : bytes[i];
        value = (value << 8) | byte;
    }
    const uint8_t signByte = lowFirst ? bytes[length - 1] : bytes[0];
    if (isSigned && (signByte & 0x80) && length < 4) value |= ~0u << (8 * length);
    return value;
}

// The digit's value in the encoding's base, or -1 for a byte that ends the digits; binary takes
// the default branch.
int digitValue(gnumberType type, uint8_t byte) {
    switch (type) {
        case gnumberType::decimal: return isDigitByte(static_cast<char>(byte)) ? byte - '0' : -1;
        case gnumberType::hex: return hexDigitValue(static_cast<char>(byte));
        case gnumberType::octal: return byte >= '0' && byte <= '7' ? byte - '0' : -1;
        default: return byte == '0' || byte == '1' ? byte - '0' : -1;
    }
}

// A value at or above the limit fails before its next digit is added; DECIMAL
// instead fails when the step itself passes 32 bits.
uint64_t textLimit(gnumberType type) {
    switch (type) {
        // 0x10000000 × 16 already needs 33 bits, so a hex value that reaches it cannot take
        // another digit; the octal and binary limits are set the same way for their bases.
        case gnumberType::hex: return 0x10000000;
        case gnumberType::octal: return 0x20000000;
        case gnumberType::binary: return 0x80000000;
        default: return UINT64_MAX;
    }
}

uint32_t textBase(gnumberType type) {
    switch (type) {
        case gnumberType::decimal: return 10;
        case gnumberType::hex: return 16;
        case gnumberType::octal: return 8;
        default: return 2;
    }
}

// Skips leading spaces, then reads digits up to the first byte that is not one, and ignores what
// follows; in HEX, two spaces then 1A gives 26. No digit at all gives nothing. The sum is kept in
// 64 bits, so a DECIMAL step such as 429496729 × 10 + 6 = 4294967296 is seen to pass 32 bits and
// fails.
std::optional<uint32_t> textNumber(gnumberType type, const uint8_t* bytes, size_t length) {
    size_t at = 0;
    while (at < length && bytes[at] == ' ') ++at;
    const size_t first = at;
    uint64_t value = 0;
    for (int digit; at < length && (digit = digitValue(type, bytes[at])) >= 0; ++at) {
        if (value >= textLimit(type)) return std::nullopt;
        value = value * textBase(type) + static_cast<uint64_t>(digit);
        if (value > UINT32_MAX) return std::nullopt;
    }
    if (at == first) return std::nullopt;
    return static_cast<uint32_t>(value);
}

// Each byte adds two decimal digits, high nibble first: {0x12, 0x34} gives 1234, and an empty
// field gives 0. A value of 42949672 or more fails before its next byte, since 42949671 × 100 + 99
// = 4294967199 still fits in 32 bits.
std::optional<uint32_t> bcdNumber(const uint8_t* bytes, size_t length) {
    uint32_t value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (value >= 42949672) return std::nullopt;
        value = value * 100 + (bytes[i] >> 4) * 10u + (bytes[i] & 0x0F);
    }
    return value;
}

std::optional<gnumberType> typeOfKeyword(int32_t id) {
    switch (id) {
        case kwBYTE: return gnumberType::byte;
        case kwSIGNED_BYTE: return gnumberType::signedByte;
        case kwBIG_ENDIAN: return gnumberType::bigEndian;
        case kwSIGNED_BIG_ENDIAN: return gnumberType::signedBigEndian;
        case kwLITTLE_ENDIAN: return gnumberType::littleEndian;
        case kwSIGNED_LITTLE_ENDIAN: return gnumberType::signedLittleEndian;
        case kwDECIMAL: return gnumberType::decimal;
        case kwHEX: return gnumberType::hex;
        case kwOCTAL: return gnumberType::octal;
        case kwBINARY: return gnumberType::binary;
        case kwBCD: return gnumberType::bcd;
        default: return std::nullopt;
    }
}

}  // namespace

// The byte encodings read only the first byte and ignore any more; SIGNED BYTE sign-extends it, so
// 0xFE gives 0xFFFFFFFE (-2).
std::optional<uint32_t> decodeNumber(gnumberType type, const uint8_t* bytes, size_t length) {
    switch (type) {
        case gnumberType::byte:
            if (length == 0) return std::nullopt;
            return bytes[0];
        case gnumberType::signedByte:
            if (length == 0) return std::nullopt;
            return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(bytes[0])));
        case gnumberType::bigEndian: return endianNumber(bytes, length, true, false);
        case gnumberType::signedBigEndian: return endianNumber(bytes, length, true, true);
        case gnumberType::littleEndian: return endianNumber(bytes, length, false, false);
        case gnumberType::signedLittleEndian: return endianNumber(bytes, length, false, true);
        case gnumberType::bcd: return bcdNumber(bytes, length);
        default: return textNumber(type, bytes, length);
    }
}

bool isSignedNumberType(gnumberType type) {
    return type == gnumberType::signedByte || type == gnumberType::signedBigEndian ||
           type == gnumberType::signedLittleEndian;
}

// LENGTH 0 means the field runs to the end of the data, so the byte encodings accept it while the
// endian ones and BCD do not.
bool lengthSuitsNumberType(gnumberType type, int32_t length) {
    switch (type) {
        case gnumberType::byte:
        case gnumberType::signedByte: return length <= 1;
        case gnumberType::bigEndian:
        case gnumberType::signedBigEndian:
        case gnumberType::littleEndian:
        case gnumberType::signedLittleEndian: return length >= 2 && length <= 4;
        case gnumberType::bcd: return length >= 1;
        default: return true;
    }
}

// A TYPE after one that was accepted is refused as twice; a line that keywordOnce does not accept
// leaves the type unset.
greceiveResult gnumberDecoding::receiveType(const gstr& value) {
    if (type_) return greceiveResult::twice;
    std::optional<int32_t> word;
    greceiveResult result = keywordOnce(value,
                                        {kwBYTE, kwSIGNED_BYTE, kwBIG_ENDIAN, kwSIGNED_BIG_ENDIAN, kwLITTLE_ENDIAN,
                                         kwSIGNED_LITTLE_ENDIAN, kwDECIMAL, kwHEX, kwOCTAL, kwBINARY, kwBCD},
                                        word);
    if (result == greceiveResult::accepted) type_ = typeOfKeyword(*word);
    return result;
}

// Without a TYPE there is no decoding, so every field gives nothing.
std::optional<uint32_t> gnumberDecoding::decode(const uint8_t* bytes, size_t length) const {
    if (!type_) return std::nullopt;
    return decodeNumber(*type_, bytes, length);
}

}  // namespace korval

// Check characters over the bytes of a string.
#include "scl/sclCheckCharacters.h"

#include <cstdint>

namespace korval {

namespace {

gstr oneByte(uint32_t value) {
    const char c = static_cast<char>(value & 0xFF);
    return gstr(&c, 1);
}

}  // namespace

gstr sclChecksumCharacter(const gstr& s) {
    uint32_t sum = 0;
    for (char c : s.view()) sum += static_cast<unsigned char>(c);
    return oneByte(sum);
}

gstr sclLrcCharacter(const gstr& s) {
    uint32_t parity = 0;
    for (char c : s.view()) parity ^= static_cast<unsigned char>(c);
    return oneByte(parity);
}

// Bytes are read as signed and offset by the blank; the total wraps as a 32-bit
// unsigned number before it is folded into the 95 printable characters.
gstr sclMiteqCharacter(const gstr& s) {
    uint32_t total = 0;
    for (char c : s.view()) total += static_cast<uint32_t>(static_cast<signed char>(c) - 32);
    return oneByte(32 + total % 95);
}

void sclChksumFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setString(sclChecksumCharacter(a[0].string()));
}

void sclLrcFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setString(sclLrcCharacter(a[0].string()));
}

void sclMiteqFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setString(sclMiteqCharacter(a[0].string()));
}

}  // namespace korval

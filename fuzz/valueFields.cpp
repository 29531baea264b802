// Fuzz target for the value fields: every field form is run over the input from
// each position it reaches, checking that results stay in range and positions
// only move forward within the value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "stationfile/valueFields.h"

namespace {

using namespace korval;

// Inputs are capped so that restarting after every malformed field stays cheap.
constexpr size_t maximumInput = 1024;

void check(bool condition) {
    if (!condition) std::abort();
}

// Runs form from position 0: after a field it continues at the returned position,
// after a malformed one at the next byte.
template <class Form>
void walk(const gstr& value, Form form) {
    for (uint32_t position = 0; position <= value.length();) {
        uint32_t next = position;
        gfieldResult result = form(next);
        check(result == fieldMalformed || result == fieldLast || result == fieldMore);
        if (result == fieldMalformed) {
            check(next == position);
            ++position;
        } else if (result == fieldLast) {
            check(next == value.length());
            break;
        } else {
            check(next > position && next <= value.length());
            position = next;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > maximumInput) return 0;
    const gstr value(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
    gstr field;
    int32_t integer = 0;
    uint32_t unsignedNumber = 0;
    uint8_t byte = 0;
    double real = 0;
    std::array<uint8_t, 4> address{};
    walk(value, [&](uint32_t& p) { return nextField(value, p, field); });
    walk(value, [&](uint32_t& p) { return nextField(value, p, field, gfieldQuoting::raw); });
    walk(value, [&](uint32_t& p) { return integerField(value, p, integer); });
    walk(value, [&](uint32_t& p) { return unsignedField(value, p, unsignedNumber); });
    walk(value, [&](uint32_t& p) { return byteField(value, p, byte); });
    walk(value, [&](uint32_t& p) { return realField(value, p, real); });
    walk(value, [&](uint32_t& p) { return ipv4Field(value, p, address, gaddressCheck::lenient); });
    walk(value, [&](uint32_t& p) { return ipv4Field(value, p, address, gaddressCheck::strict); });
    walk(value, [&](uint32_t& p) { return lookupValueKeyword(value, p, integer); });
    return 0;
}

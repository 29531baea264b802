// Numbers from text. The written forms go through gnumFormat, whose result code is
// ignored: the value read up to the stopping point is the answer.
#include "scl/sclNumbersFromText.h"

#include <cmath>

#include "foundation/gnumFormat.h"
#include "scl/sclRegionalSettings.h"

namespace korval {

namespace {

const char* afterBlanks(const gstr& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

double readWritten(const gstr& s, const gnumFormat& format) {
    const char* end = nullptr;
    double value = 0;
    format.parse(afterBlanks(s), end, value, gnumFormat::LeadingSign::allowed);
    return value;
}

// Limits checked before a byte is added: beyond them the next step leaves the doubles.
constexpr double bcdLimit = 1.7976931348623156e306;
constexpr double binaryLimit = 7.022238808055921e305;

}  // namespace

double sclDecimalValue(const gstr& s, char decimalPoint) { return readWritten(s, gnumFormat(10, decimalPoint)); }

double sclPrefixedValue(const gstr& s) { return readWritten(s, gnumFormat(0, '.')); }

double sclValueInBase(const gstr& s, int base) { return readWritten(s, gnumFormat(base, '.')); }

// Half-bytes above 9 are taken at face value, as the equipment sends them.
sclResult<double> sclPackedBcdValue(const gstr& s) {
    double value = 0;
    for (char c : s.view()) {
        if (value >= bcdLimit) return sclFault{sclErr::overflow};
        const auto byte = static_cast<unsigned char>(c);
        value = value * 100 + 10 * (byte >> 4) + (byte & 0x0F);
    }
    return value;
}

// The bytes are taken from the most significant down; in two's complement only that
// first byte is signed, which makes the whole value negative when its top bit is set.
sclResult<double> sclBinaryValue(const gstr& s, sclByteOrder order, sclSignedness sign) {
    const std::string_view bytes = s.view();
    const size_t count = bytes.size();
    double value = 0;
    for (size_t i = 0; i < count; ++i) {
        if (std::fabs(value) >= binaryLimit) return sclFault{sclErr::overflow};
        const char c = order == sclByteOrder::mostSignificantFirst ? bytes[i] : bytes[count - 1 - i];
        const bool signedByte = i == 0 && sign == sclSignedness::twosComplement;
        value = value * 256 + (signedByte ? static_cast<signed char>(c) : static_cast<unsigned char>(c));
    }
    return value;
}

void sclValFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setNumber(sclDecimalValue(a[0].string(), sclRegionalSettings::user().decimalPoint));
}

void sclIvalFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setNumber(sclPrefixedValue(a[0].string()));
}

void sclHexValFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setNumber(sclValueInBase(a[0].string(), 16));
}

void sclOctValFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setNumber(sclValueInBase(a[0].string(), 8));
}

void sclBinValFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setNumber(sclValueInBase(a[0].string(), 2));
}

void sclBcdValFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setNumber(sclValueOrFault(task, sclPackedBcdValue(a[0].string()), p));
}

void sclHiloValFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setNumber(sclValueOrFault(
        task, sclBinaryValue(a[0].string(), sclByteOrder::mostSignificantFirst, sclSignedness::unsignedValue), p));
}

void sclLohiValFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setNumber(sclValueOrFault(
        task, sclBinaryValue(a[0].string(), sclByteOrder::leastSignificantFirst, sclSignedness::unsignedValue), p));
}

void sclShiloValFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setNumber(sclValueOrFault(
        task, sclBinaryValue(a[0].string(), sclByteOrder::mostSignificantFirst, sclSignedness::twosComplement), p));
}

void sclSlohiValFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setNumber(sclValueOrFault(
        task, sclBinaryValue(a[0].string(), sclByteOrder::leastSignificantFirst, sclSignedness::twosComplement), p));
}

}  // namespace korval

// The built-in functions that read numbers from text: written numbers (VAL, IVAL,
// HEXVAL, OCTVAL, BINVAL), which stop quietly at the first character that does not
// belong to the number, and bytes (BCDVAL and the byte-order readers), which read
// every byte and answer "Overflow" when the value outgrows a double. With the handlers
// of their keywords.
#pragma once

#include "foundation/gstr.h"
#include "scl/sclFunctionCall.h"

namespace korval {

// VAL: decimal with the given decimal point (gnumFormat::regionalPoint for the user's).
double sclDecimalValue(const gstr& s, char decimalPoint);
// IVAL: "." as decimal point, and the literal prefixes "$", "%" and "&".
double sclPrefixedValue(const gstr& s);
// HEXVAL, OCTVAL, BINVAL: digits of base 16, 8 or 2.
double sclValueInBase(const gstr& s, int base);

sclResult<double> sclPackedBcdValue(const gstr& s);

enum class sclByteOrder { mostSignificantFirst, leastSignificantFirst };
enum class sclSignedness { unsignedValue, twosComplement };
// HILOVAL and LEVAL read the first byte as the most significant, LOHIVAL and BEVAL
// as the least; the signed readers take the most significant byte as signed.
sclResult<double> sclBinaryValue(const gstr& s, sclByteOrder order, sclSignedness sign);

// Keyword handlers (sclFunctionTable.cpp); one handler serves both names of a reader.
sclFunctionBody sclValFunction;
sclFunctionBody sclIvalFunction;
sclFunctionBody sclHexValFunction;
sclFunctionBody sclOctValFunction;
sclFunctionBody sclBinValFunction;
sclFunctionBody sclBcdValFunction;
sclFunctionBody sclHiloValFunction;   // HILOVAL, LEVAL
sclFunctionBody sclLohiValFunction;   // LOHIVAL, BEVAL
sclFunctionBody sclShiloValFunction;  // SHILOVAL, SLEVAL
sclFunctionBody sclSlohiValFunction;  // SLOHIVAL, SBEVAL

}  // namespace korval

// The built-in functions that write numbers as text: the shortest decimal form (STR$,
// ISTR$, and numbers in print lists), fixed fields (FMT$), digits in base 16, 8 or 2,
// and bytes for the equipment's binary protocols (BCDFMT$ and the byte-order writers).
// With the handlers of their keywords.
#pragma once

#include <cstdint>

#include "foundation/gstr.h"
#include "scl/sclNumbersFromText.h"
#include "scl/sclFunctionCall.h"

namespace korval {

// decimalPoint gnumFormat::regionalPoint takes the user's separator.
gstr sclNumberText(double x, char decimalPoint);
// FMT$: width integer digits and decimals decimals, each at most 100.
sclResult<gstr> sclFixedText(double x, uint32_t width, uint32_t decimals);

enum class sclDigitCase { upper, lower };
// HEXFMT$, HEXFMT2$, OCTFMT$, BINFMT$: exactly count digits of base 16, 8 or 2.
gstr sclDigitsText(double x, uint32_t count, int base, sclDigitCase letters = sclDigitCase::upper);
// BCDFMT$: count bytes of packed BCD, the last holding the two lowest decimal digits.
sclResult<gstr> sclPackedBcdText(double x, uint32_t count);
// HILOFMT$ and LEFMT$ (most significant first), LOHIFMT$ and BEFMT$ (least first):
// count bytes, negative values in two's complement.
gstr sclBinaryText(double x, uint32_t count, sclByteOrder order);

// Keyword handlers (sclFunctionTable.cpp); one handler serves both names of a writer.
sclFunctionBody sclStrFunction;
sclFunctionBody sclIstrFunction;
sclFunctionBody sclFmtFunction;
sclFunctionBody sclHexFmtFunction;
sclFunctionBody sclHexFmt2Function;
sclFunctionBody sclOctFmtFunction;
sclFunctionBody sclBinFmtFunction;
sclFunctionBody sclBcdFmtFunction;
sclFunctionBody sclHiloFmtFunction;  // HILOFMT$, LEFMT$
sclFunctionBody sclLohiFmtFunction;  // LOHIFMT$, BEFMT$

}  // namespace korval

// The text built-in functions (LEN, LEFT$, RIGHT$, MID$, POS, CHR$, ASCII, SASCII,
// CCNV$, HCNV$): parts of a string, searching, single bytes and the two decoders of
// written bytes, with the handlers of their keywords. Strings are byte strings:
// lengths and positions count bytes, and may hold NUL.
#pragma once

#include <cstdint>

#include "foundation/gstr.h"
#include "scl/sclFunctionCall.h"

namespace korval {

gstr sclLeft(const gstr& s, uint32_t count);
gstr sclRight(const gstr& s, uint32_t count);
// count bytes from position (1 is the first byte), fewer at the end.
gstr sclMiddle(const gstr& s, uint32_t position, uint32_t count);
// From 1; 1 for an empty t; -1 when t does not occur.
double sclPosition(const gstr& s, const gstr& t);
// byte from -128 to 255; -1 gives byte 255.
gstr sclCharacter(int32_t byte);
int32_t sclUnsignedCode(const gstr& s);  // 0 for an empty string
int32_t sclSignedCode(const gstr& s);
sclResult<gstr> sclUnescape(const gstr& s);
sclResult<gstr> sclBytesFromHexPairs(const gstr& s);

// Keyword handlers (sclFunctionTable.cpp).
sclFunctionBody sclLenFunction;
sclFunctionBody sclLeftFunction;
sclFunctionBody sclRightFunction;
sclFunctionBody sclMidFunction;
sclFunctionBody sclPosFunction;
sclFunctionBody sclChrFunction;
sclFunctionBody sclAsciiFunction;
sclFunctionBody sclSasciiFunction;
sclFunctionBody sclCcnvFunction;
sclFunctionBody sclHcnvFunction;

}  // namespace korval

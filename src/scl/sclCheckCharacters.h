// The check characters that equipment protocols append to their messages: each is one
// byte computed over every byte of a string (CHKSUM$, LRC$, MITEQ$), with the handlers
// of their keywords.
#pragma once

#include "foundation/gstr.h"
#include "scl/sclFunctionCall.h"

namespace korval {

gstr sclChecksumCharacter(const gstr& s);   // sum of the bytes modulo 256
gstr sclLrcCharacter(const gstr& s);        // exclusive or of the bytes
gstr sclMiteqCharacter(const gstr& s);      // always printable, blank to "~"

// Keyword handlers (sclFunctionTable.cpp).
sclFunctionBody sclChksumFunction;
sclFunctionBody sclLrcFunction;
sclFunctionBody sclMiteqFunction;

}  // namespace korval

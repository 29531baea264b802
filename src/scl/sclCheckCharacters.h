// The check characters that equipment protocols append to their messages: each is one
// byte computed over every byte of a string (CHKSUM$, LRC$, MITEQ$).
#pragma once

#include "foundation/gstr.h"

namespace korval {

gstr sclChecksumCharacter(const gstr& s);   // sum of the bytes modulo 256
gstr sclLrcCharacter(const gstr& s);        // exclusive or of the bytes
gstr sclMiteqCharacter(const gstr& s);      // always printable, blank to "~"

}  // namespace korval

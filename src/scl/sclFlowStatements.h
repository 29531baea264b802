// The handlers of flow control: blocks, loops, jumps and END. GOTO, GOSUB and the
// block keywords are words of their own classes; the others are sclCommands.
#pragma once

#include "scl/sclKeyword.h"

namespace korval {

sclState sclIf(sclTask& task, sclState state);
sclState sclElse(sclTask& task, sclState state);
sclState sclElseif(sclTask& task, sclState state);
sclState sclEndif(sclTask& task, sclState state);

sclState sclWhile(sclTask& task, sclState state);
sclState sclEnddo(sclTask& task, sclState state);
sclState sclRepeat(sclTask& task, sclState state);
sclState sclUntil(sclTask& task, sclState state);
sclState sclFor(sclTask& task, sclState state);
sclState sclNext(sclTask& task, sclState state);

sclState sclGoto(sclTask& task, sclState state);
sclState sclGosub(sclTask& task, sclState state);
sclState sclReturn(sclTask& task, sclState state);
sclState sclOn(sclTask& task, sclState state);
sclState sclEnd(sclTask& task, sclState state);

// The statement after THEN or DO, run with state afterThen; a name first read as
// unknown is read again as a variable, so that an assignment works there.
sclState sclExecuteSingle(sclTask& task, sclKeyword* word);
// Passes over the statement after THEN or DO, which starts at the last word read;
// returns the state of the colon or line end that ended it.
sclState sclSkipSingle(sclTask& task);
// Whether word ends a line (the line end or the end of the text).
inline bool sclEndsLine(const sclKeyword* word) {
    const sclState end = word->getStatementEnd();
    return end == sclState::lineEnd || end == sclState::ended;
}

}  // namespace korval

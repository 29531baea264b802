// gremoteConsole: where a remote computer carries out the console of the remote
// commands it asked a station to run: their PRINT, INFO and ERRMSG lines, and their
// ASK, CONFIRM and INPUT questions, whose answers go back to the station.
#pragma once

#include <cstdint>

#include "foundation/gstr.h"
#include "scl/sclTaskEnvironment.h"

namespace korval {

// Called on the session's reading thread, which reads nothing else until a
// question is answered: answer promptly (the station drops a peer that stops
// reading for long) or decline. command is the request identifier runCommand gave.
class gremoteConsole {
public:
    virtual ~gremoteConsole() = default;
    virtual void print(uint32_t command, sclPrintKind kind, const gstr& text) = 0;
    // ASK, CONFIRM: true when the operator agreed.
    virtual bool confirm(uint32_t command, sclQuestionStyle style, const gstr& question) = 0;
    // INPUT: value holds the text offered; true when accepted, value then holds the answer.
    virtual bool input(uint32_t command, const gstr& prompt, gstr& value) = 0;
};

}  // namespace korval

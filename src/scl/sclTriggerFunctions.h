// The functions that ask the task's environment what started the program: the
// received buffer of a driver message, the trigger's names and a remote request's
// parameters. The kinds that have no such answer forbid them (error 31).
#pragma once

#include "scl/sclFunctionCall.h"

namespace korval {

sclFunctionBody sclBufferFunction;         // BUFFER(i)
sclFunctionBody sclBufferStringFunction;   // BUFFER$
sclFunctionBody sclTriggerFunction;        // TRIGGER$
sclFunctionBody sclTriggerDriverFunction;  // TRIGGERDRV$
sclFunctionBody sclTriggerMessageFunction; // TRIGGERMSG$
sclFunctionBody sclRtsParameterFunction;   // RTSPRM$(i)

}  // namespace korval

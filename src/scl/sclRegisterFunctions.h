// The built-in functions that read the station: registers (values, limits, texts,
// state), station parameters, the program's name, the signed-on user and the
// network service. They read the loaded model at once, from the program's thread.
#pragma once

#include "scl/sclFunctionCall.h"

namespace korval {

// Registers: error 93 for a name the station does not declare, 103 for a register
// of another class. "Masked" is either mask, the operator's or the program's own;
// "in error" is a communication fault.
sclFunctionBody sclAnavalFunction;
sclFunctionBody sclAnamaxFunction;
sclFunctionBody sclAnaminFunction;
sclFunctionBody sclDigvalFunction;
sclFunctionBody sclBstvalFunction;
sclFunctionBody sclBstdlyFunction;
sclFunctionBody sclStrvalFunction;
sclFunctionBody sclOnLogStrFunction;
sclFunctionBody sclOffLogStrFunction;
sclFunctionBody sclRegNameFunction;
sclFunctionBody sclRegStatFunction;
sclFunctionBody sclRegErrFunction;
sclFunctionBody sclRegMaskFunction;
sclFunctionBody sclRegHiddenFunction;

// Station parameters (error 90) and the program.
sclFunctionBody sclParamTextFunction;
sclFunctionBody sclParamNumberFunction;
sclFunctionBody sclParamBooleanFunction;
sclFunctionBody sclPrgNameFunction;

// The user signed on at this computer: nobody, at level 1, where the station runs
// without users or no runtime runs it.
sclFunctionBody sclUsrFunction;
sclFunctionBody sclUsrLvlFunction;
sclFunctionBody sclUsrPrvFunction;
// The network service does not exist yet: never up.
sclFunctionBody sclNetUpFunction;

}  // namespace korval

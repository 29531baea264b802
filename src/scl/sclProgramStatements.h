// The statements and functions by which programs start programs and share their
// variables: RUN, CALL, DELAY, SETPVAR and PVAR, PVAR$, PVAR%.
#pragma once

#include "scl/sclFunctionCall.h"
#include "scl/sclKeyword.h"

namespace korval {

sclState sclRun(sclTask& task, sclState state);
sclState sclCall(sclTask& task, sclState state);
sclState sclDelay(sclTask& task, sclState state);
sclState sclSetpvar(sclTask& task, sclState state);

sclFunctionBody sclPvarFunction;
sclFunctionBody sclPvarStringFunction;
sclFunctionBody sclPvarBooleanFunction;

// CALLs nested deeper than this are error 62.
constexpr uint32_t sclMaximumCallDepth = 64;

}  // namespace korval

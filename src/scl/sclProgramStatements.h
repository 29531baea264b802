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

// A delay in seconds (DELAY, RUN, SETBSTDLY) reduced to 33 bits, in milliseconds:
// error 29 at position when negative or not below 4294967295 ms.
uint32_t sclDelayMilliseconds(sclTask& task, double seconds, uint32_t position);

sclFunctionBody sclPvarFunction;
sclFunctionBody sclPvarStringFunction;
sclFunctionBody sclPvarBooleanFunction;

// CALLs nested deeper than this are error 62.
constexpr uint32_t sclMaximumCallDepth = 64;

}  // namespace korval

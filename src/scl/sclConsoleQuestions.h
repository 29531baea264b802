// The console statements that ask: INPUT, ASK and CONFIRM. Each takes the pending
// text as its prompt or question and asks the task's environment; a refusal
// without a flag variable ends the program quietly.
#pragma once

#include "scl/sclKeyword.h"

namespace korval {

sclState sclInputStatement(sclTask& task, sclState state);
sclState sclAskStatement(sclTask& task, sclState state);
sclState sclConfirmStatement(sclTask& task, sclState state);

}  // namespace korval

// The console statements that write: PRINT, INFO, ERRMSG and PROMPT. Each evaluates
// its print list onto the task's pending text (continuing form); PRINT, INFO and
// ERRMSG hand the completed text to the task's doPrint, PROMPT keeps it as the
// question of the next INPUT, ASK or CONFIRM.
#pragma once

#include "scl/sclKeyword.h"

namespace korval {

sclState sclPrintStatement(sclTask& task, sclState state);
sclState sclInfoStatement(sclTask& task, sclState state);
sclState sclErrmsgStatement(sclTask& task, sclState state);
sclState sclPromptStatement(sclTask& task, sclState state);

}  // namespace korval

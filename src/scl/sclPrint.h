// PRINT in its plain form: a print list handed to the console. The console
// statements replace it with their full family (INFO, ERRMSG, PROMPT...).
#pragma once

#include "scl/sclKeyword.h"

namespace korval {

sclState sclPrint(sclTask& task, sclState state);

}  // namespace korval

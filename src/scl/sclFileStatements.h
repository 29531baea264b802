// The file statements and functions: OPEN, CLOSE, PRINT#, INPUT#, SETFPOS,
// LIMITFLEN, FLEN and FPOS on the task's own table of open files, numbered by the
// program. The table belongs to the task: every file it holds is closed when the
// task ends, however it ends.
#pragma once

#include <cstdint>

#include "scl/sclKeyword.h"

namespace korval {

// At most this many files are open in one task at a time; opening one more fails
// as an open that the system refused does.
constexpr uint32_t sclMaximumOpenFiles = 256;

sclState sclOpenStatement(sclTask& task, sclState state);
sclState sclCloseStatement(sclTask& task, sclState state);
sclState sclPrintFileStatement(sclTask& task, sclState state);
sclState sclInputFileStatement(sclTask& task, sclState state);
sclState sclSetFposStatement(sclTask& task, sclState state);
sclState sclLimitFlenStatement(sclTask& task, sclState state);

void sclFlenFunction(sclTask& task, sclValue& result, sclValue* arguments, const uint32_t* positions);
void sclFposFunction(sclTask& task, sclValue& result, sclValue* arguments, const uint32_t* positions);

}  // namespace korval

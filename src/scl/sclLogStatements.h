// The log statements: LOG and its colours LOGR, LOGG, LOGB, LOGC, LOGM, LOGY write
// a program's text to the station's event log (window, file, remote computers);
// FILELOG and FILELOGR to FILELOGY write it to the file and the remote computers
// only, kept out of the log window.
#pragma once

#include "scl/sclKeyword.h"

namespace korval {

sclState sclLogStatement(sclTask& task, sclState state);
sclState sclLogRedStatement(sclTask& task, sclState state);
sclState sclLogGreenStatement(sclTask& task, sclState state);
sclState sclLogBlueStatement(sclTask& task, sclState state);
sclState sclLogCyanStatement(sclTask& task, sclState state);
sclState sclLogMagentaStatement(sclTask& task, sclState state);
sclState sclLogYellowStatement(sclTask& task, sclState state);
sclState sclFileLogStatement(sclTask& task, sclState state);
sclState sclFileLogRedStatement(sclTask& task, sclState state);
sclState sclFileLogGreenStatement(sclTask& task, sclState state);
sclState sclFileLogBlueStatement(sclTask& task, sclState state);
sclState sclFileLogCyanStatement(sclTask& task, sclState state);
sclState sclFileLogMagentaStatement(sclTask& task, sclState state);
sclState sclFileLogYellowStatement(sclTask& task, sclState state);

}  // namespace korval

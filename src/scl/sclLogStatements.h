// The log statements: LOG and its colours LOGR, LOGG, LOGB, LOGC, LOGM, LOGY write
// a program's text to the station's event log (window, file, remote computers);
// FILELOG and FILELOGR to FILELOGY write it to the file and the remote computers
// only, kept out of the log window. One handler serves them all, by kind and mode.
#pragma once

#include "platform/eventSink.h"
#include "scl/sclKeyword.h"

namespace korval {

// A fresh print list that may not end with a separator, logged when not empty.
sclState sclLogList(sclTask& task, geventKind kind, glogMode mode);

template <geventKind kind, glogMode mode>
sclState sclLogStatement(sclTask& task, sclState) {
    return sclLogList(task, kind, mode);
}

}  // namespace korval

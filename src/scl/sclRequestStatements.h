// The answers to the requests that start programs (SABUSREPLY, SABUSERROR to a
// RERoz request; RTSSEND, RTSERROR to a remote request), handed to the task's
// environment, and STARTNET and STOPNET, which start and stop the running
// station's network service: error 30 "Inappropriate command" where none exists.
#pragma once

#include "scl/sclKeyword.h"

namespace korval {

// Strict print list ("," writes one blank, a non-printable string is 115); one
// answer per request (a second is 114).
sclState sclSabusreply(sclTask& task, sclState state);
sclState sclSabuserror(sclTask& task, sclState state);
// Print list ("," writes a TAB), handed over when not empty.
sclState sclRtssend(sclTask& task, sclState state);
sclState sclRtserror(sclTask& task, sclState state);
sclState sclStartnet(sclTask& task, sclState state);
sclState sclStopnet(sclTask& task, sclState state);

}  // namespace korval

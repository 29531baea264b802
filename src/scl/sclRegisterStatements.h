// The statements that change registers and station parameters. Changes are handed
// to the station at work: values, masks, limits, a bistate's delay and the hidden
// flag are queued to its processing queue and not waited for; titles and log
// strings are in place when the statement ends. Without a station at work (a
// program run alone, a station only loaded) each is error 30 "Inappropriate
// command", after its arguments were checked.
#pragma once

#include "scl/sclKeyword.h"

namespace korval {

sclState sclSetanaval(sclTask& task, sclState state);
sclState sclSetanamin(sclTask& task, sclState state);
sclState sclSetanamax(sclTask& task, sclState state);
sclState sclClranamin(sclTask& task, sclState state);
sclState sclClranamax(sclTask& task, sclState state);
sclState sclSetbstval(sclTask& task, sclState state);
sclState sclSetbstdly(sclTask& task, sclState state);
sclState sclSetdigval(sclTask& task, sclState state);
sclState sclSetstrval(sclTask& task, sclState state);
// The operator's mask, and the program's own (INTMASK), which is a mask reason of
// its own: unmasking one leaves the other.
sclState sclMask(sclTask& task, sclState state);
sclState sclUnmask(sclTask& task, sclState state);
sclState sclIntmask(sclTask& task, sclState state);
sclState sclIntunmask(sclTask& task, sclState state);
sclState sclHide(sclTask& task, sclState state);
sclState sclUnhide(sclTask& task, sclState state);
sclState sclSetregname(sclTask& task, sclState state);
sclState sclSetonlogstr(sclTask& task, sclState state);
sclState sclSetofflogstr(sclTask& task, sclState state);
sclState sclRevertregname(sclTask& task, sclState state);
sclState sclRevertonlogstr(sclTask& task, sclState state);
sclState sclRevertofflogstr(sclTask& task, sclState state);
// SETPARAM name$, value: a string as it is, a number in its ISTR$ form, a boolean
// as "ON" or "OFF"; stored at once, then passed on to the registers that follow
// the parameter on the processing queue.
sclState sclSetparam(sclTask& task, sclState state);

}  // namespace korval

// The statements and functions on drivers and ports: GRAB, RELEASE, the SEND
// exchanges, the switches of drivers, commands and messages, SUSPEND and RESUME,
// and DRVENABLED%, DRVREADY%, CMDENABLED%, MSGENABLED%, SUSPENDED%, DRVERROR$.
// They act on the running station (sclRunningStation); without one the statements
// are error 30 and the functions read the station as loaded.
#pragma once

#include "scl/sclFunctionCall.h"
#include "scl/sclKeyword.h"

namespace korval {

sclState sclGrab(sclTask& task, sclState state);
sclState sclRelease(sclTask& task, sclState state);
sclState sclSendCmd(sclTask& task, sclState state);
sclState sclSendReply(sclTask& task, sclState state);
sclState sclSendStr(sclTask& task, sclState state);
sclState sclSendBin(sclTask& task, sclState state);
sclState sclEnableDrv(sclTask& task, sclState state);
sclState sclDisableDrv(sclTask& task, sclState state);
sclState sclEnableCmd(sclTask& task, sclState state);
sclState sclDisableCmd(sclTask& task, sclState state);
sclState sclEnableMsg(sclTask& task, sclState state);
sclState sclDisableMsg(sclTask& task, sclState state);
sclState sclSuspend(sclTask& task, sclState state);
sclState sclResume(sclTask& task, sclState state);

sclFunctionBody sclDrvEnabledFunction;
sclFunctionBody sclDrvReadyFunction;
sclFunctionBody sclCmdEnabledFunction;
sclFunctionBody sclMsgEnabledFunction;
sclFunctionBody sclSuspendedFunction;
sclFunctionBody sclDrvErrorFunction;

}  // namespace korval

// The statements that act on registers, drivers, ports, programs and the
// network, by name. Entries without a handler are statements not carried out
// yet (error 30 when run); sclStatementTable.h says how a statement is added.
#include "scl/sclStatementTable.h"

#include "scl/sclLaunchStatement.h"
#include "scl/sclPortStatements.h"
#include "scl/sclProgramStatements.h"
#include "scl/sclRegisterStatements.h"
#include "scl/sclRequestStatements.h"

namespace korval {

namespace {

const sclStatementEntry statements[] = {
    // Registers
    {"CLRANAMAX", sclClranamax},
    {"CLRANAMIN", sclClranamin},
    {"HIDE", sclHide},
    {"INTMASK", sclIntmask},
    {"INTUNMASK", sclIntunmask},
    {"MASK", sclMask},
    {"REVERTOFFLOGSTR", sclRevertofflogstr},
    {"REVERTONLOGSTR", sclRevertonlogstr},
    {"REVERTREGNAME", sclRevertregname},
    {"SETANAMAX", sclSetanamax},
    {"SETANAMIN", sclSetanamin},
    {"SETANAVAL", sclSetanaval},
    {"SETBSTDLY", sclSetbstdly},
    {"SETBSTVAL", sclSetbstval},
    {"SETDIGVAL", sclSetdigval},
    {"SETOFFLOGSTR", sclSetofflogstr},
    {"SETONLOGSTR", sclSetonlogstr},
    {"SETREGNAME", sclSetregname},
    {"SETSTRVAL", sclSetstrval},
    {"UNMASK", sclUnmask},
    {"UNHIDE", sclUnhide},
    // Drivers and ports
    {"DISABLECMD", sclDisableCmd},
    {"DISABLEDRV", sclDisableDrv},
    {"DISABLEMSG", sclDisableMsg},
    {"ENABLECMD", sclEnableCmd},
    {"ENABLEDRV", sclEnableDrv},
    {"ENABLEMSG", sclEnableMsg},
    {"GRAB", sclGrab},
    {"RELEASE", sclRelease},
    {"RESUME", sclResume},
    {"SENDBIN", sclSendBin},
    {"SENDCMD", sclSendCmd},
    {"SENDREPLY", sclSendReply},
    {"SENDSTR", sclSendStr},
    {"SUSPEND", sclSuspend},
    // Programs and network
    {"CALL", sclCall},
    {"DELAY", sclDelay},
    {"LAUNCH", sclLaunchStatement},
    {"RTSERROR", sclRtserror},
    {"RTSSEND", sclRtssend},
    {"RUN", sclRun},
    {"SABUSERROR", sclSabuserror},
    {"SABUSREPLY", sclSabusreply},
    {"SETPARAM", sclSetparam},
    {"SETPVAR", sclSetpvar},
    {"STARTNET", sclStartnet},
    {"STOPNET", sclStopnet},
};

}  // namespace

std::span<const sclStatementEntry> sclStationStatements() { return statements; }

}  // namespace korval

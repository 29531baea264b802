// The statements that act on registers, drivers, ports, programs and the
// network, by name. Entries without a handler are statements not carried out
// yet (error 30 when run); sclStatementTable.h says how a statement is added.
#include "scl/sclStatementTable.h"

#include "scl/sclLaunchStatement.h"
#include "scl/sclPortStatements.h"
#include "scl/sclProgramStatements.h"

namespace korval {

namespace {

const sclStatementEntry statements[] = {
    // Registers
    {"CLRANAMAX"},
    {"CLRANAMIN"},
    {"HIDE"},
    {"INTMASK"},
    {"INTUNMASK"},
    {"MASK"},
    {"REVERTOFFLOGSTR"},
    {"REVERTONLOGSTR"},
    {"REVERTREGNAME"},
    {"SETANAMAX"},
    {"SETANAMIN"},
    {"SETANAVAL"},
    {"SETBSTDLY"},
    {"SETBSTVAL"},
    {"SETDIGVAL"},
    {"SETOFFLOGSTR"},
    {"SETONLOGSTR"},
    {"SETREGNAME"},
    {"SETSTRVAL"},
    {"UNMASK"},
    {"UNHIDE"},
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
    {"RTSERROR"},
    {"RTSSEND"},
    {"RUN", sclRun},
    {"SABUSERROR"},
    {"SABUSREPLY"},
    {"SETPARAM"},
    {"SETPVAR", sclSetpvar},
    {"STARTNET"},
    {"STOPNET"},
};

}  // namespace

std::span<const sclStatementEntry> sclStationStatements() { return statements; }

}  // namespace korval

// The statements that act on registers, drivers, ports, programs and the
// network, by name. Entries without a handler are statements not carried out
// yet (error 30 when run); sclStatementTable.h says how a statement is added.
#include "scl/sclStatementTable.h"

#include "scl/sclLaunchStatement.h"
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
    {"DISABLECMD"},
    {"DISABLEDRV"},
    {"DISABLEMSG"},
    {"ENABLECMD"},
    {"ENABLEDRV"},
    {"ENABLEMSG"},
    {"GRAB"},
    {"RELEASE"},
    {"RESUME"},
    {"SENDBIN"},
    {"SENDCMD"},
    {"SENDREPLY"},
    {"SENDSTR"},
    {"SUSPEND"},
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

// The console, dialog, file and log statements by name. Entries without a
// handler are statements not carried out yet (error 30 when run);
// sclStatementTable.h says how a statement is added.
#include "scl/sclStatementTable.h"
#include "scl/sclConsoleOutput.h"
#include "scl/sclFileStatements.h"
#include "scl/sclLogStatements.h"

namespace korval {

namespace {

const sclStatementEntry statements[] = {
    // Console
    {"ASK"},
    {"CONFIRM"},
    {"ERRMSG", sclErrmsgStatement},
    {"INFO", sclInfoStatement},
    {"INPUT"},
    {"PRINT", sclPrintStatement},
    {"PROMPT", sclPromptStatement},
    // Dialogs
    {"BUTTON"},
    {"BUTTON0"},
    {"CANCELBTN"},
    {"CHKBOX"},
    {"DIALOG"},
    {"DLGERROR"},
    {"DLGLINE"},
    {"DLGTEXT"},
    {"DLGTITLE"},
    {"INTEDIT"},
    {"LIST"},
    {"LIST0"},
    {"LITEM"},
    {"MENU"},
    {"MENU0"},
    {"MITEM"},
    {"NUMEDIT"},
    {"PWDEDIT"},
    {"PWDEDIT0"},
    {"RDBTN"},
    {"RDGRP"},
    {"RDGRP0"},
    {"SLIST"},
    {"SLIST0"},
    {"STREDIT"},
    {"STREDIT0"},
    // Files and log
    {"CLOSE", sclCloseStatement},
    {"FILELOG", sclFileLogStatement},
    {"FILELOGR", sclFileLogRedStatement},
    {"FILELOGG", sclFileLogGreenStatement},
    {"FILELOGB", sclFileLogBlueStatement},
    {"FILELOGC", sclFileLogCyanStatement},
    {"FILELOGM", sclFileLogMagentaStatement},
    {"FILELOGY", sclFileLogYellowStatement},
    {"INPUT#", sclInputFileStatement},
    {"LIMITFLEN", sclLimitFlenStatement},
    {"LOG", sclLogStatement},
    {"LOGR", sclLogRedStatement},
    {"LOGG", sclLogGreenStatement},
    {"LOGB", sclLogBlueStatement},
    {"LOGC", sclLogCyanStatement},
    {"LOGM", sclLogMagentaStatement},
    {"LOGY", sclLogYellowStatement},
    {"OPEN", sclOpenStatement},
    {"PRINT#", sclPrintFileStatement},
    {"SETFPOS", sclSetFposStatement},
};

}  // namespace

std::span<const sclStatementEntry> sclConsoleStatements() { return statements; }

}  // namespace korval

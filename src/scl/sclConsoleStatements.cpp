// The console, dialog, file and log statements by name. Entries without a
// handler are statements not carried out yet (error 30 when run);
// sclStatementTable.h says how a statement is added.
#include "scl/sclStatementTable.h"
#include "scl/sclConsoleOutput.h"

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
    {"CLOSE"},
    {"FILELOG"},
    {"FILELOGR"},
    {"FILELOGG"},
    {"FILELOGB"},
    {"FILELOGC"},
    {"FILELOGM"},
    {"FILELOGY"},
    {"INPUT#"},
    {"LIMITFLEN"},
    {"LOG"},
    {"LOGR"},
    {"LOGG"},
    {"LOGB"},
    {"LOGC"},
    {"LOGM"},
    {"LOGY"},
    {"OPEN"},
    {"PRINT#"},
    {"SETFPOS"},
};

}  // namespace

std::span<const sclStatementEntry> sclConsoleStatements() { return statements; }

}  // namespace korval

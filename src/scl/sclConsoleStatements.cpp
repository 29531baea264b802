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
    {"FILELOG", sclLogStatement<geventKind::plain, glogMode::notShown>},
    {"FILELOGR", sclLogStatement<geventKind::red, glogMode::notShown>},
    {"FILELOGG", sclLogStatement<geventKind::green, glogMode::notShown>},
    {"FILELOGB", sclLogStatement<geventKind::blue, glogMode::notShown>},
    {"FILELOGC", sclLogStatement<geventKind::cyan, glogMode::notShown>},
    {"FILELOGM", sclLogStatement<geventKind::magenta, glogMode::notShown>},
    {"FILELOGY", sclLogStatement<geventKind::yellow, glogMode::notShown>},
    {"INPUT#", sclInputFileStatement},
    {"LIMITFLEN", sclLimitFlenStatement},
    {"LOG", sclLogStatement<geventKind::plain, glogMode::normal>},
    {"LOGR", sclLogStatement<geventKind::red, glogMode::normal>},
    {"LOGG", sclLogStatement<geventKind::green, glogMode::normal>},
    {"LOGB", sclLogStatement<geventKind::blue, glogMode::normal>},
    {"LOGC", sclLogStatement<geventKind::cyan, glogMode::normal>},
    {"LOGM", sclLogStatement<geventKind::magenta, glogMode::normal>},
    {"LOGY", sclLogStatement<geventKind::yellow, glogMode::normal>},
    {"OPEN", sclOpenStatement},
    {"PRINT#", sclPrintFileStatement},
    {"SETFPOS", sclSetFposStatement},
};

}  // namespace

std::span<const sclStatementEntry> sclConsoleStatements() { return statements; }

}  // namespace korval
